// The world's picture without players, kept between frames: a frame whose
// view shows the same tiles at the same places as the frame before copies it
// and draws anew only the boxes where players are drawn.
#include "game/draw_item.h"
#include "game/program.h"
#include "game/renderer.h"
#include "game/world_picture.h"

#include <algorithm>

namespace {

struct KeptPicture {
    BITMAP* picture = nullptr;
    bool valid = false;
    const BITMAP* target = nullptr;  // the back buffer it was drawn for
    const DATAFILE* tiles = nullptr;
    bool covered = false;
    WorldScene scene;
};
KeptPicture kept;
int whole_draws = 0;

bool same_tiles(const CellTiles& a, const CellTiles& b) {
    for (int k = 0; k < LAYER_COUNT; k++)
        if (a.tile[k] != b.tile[k] || a.drawn[k] != b.drawn[k])
            return false;
    return true;
}

bool same_scene(const WorldScene& a, const WorldScene& b) {
    if (a.count != b.count)
        return false;
    for (int k = 0; k < a.count; k++) {
        const VisitedCell& p = a.cells[k];
        const VisitedCell& q = b.cells[k];
        if (p.index != q.index || p.screen_x != q.screen_x || p.screen_y != q.screen_y ||
            !same_tiles(a.tiles[k], b.tiles[k]))
            return false;
    }
    return true;
}

bool picture_fits() {
    return kept.picture != nullptr && kept.picture->w == back_buffer->w && kept.picture->h == back_buffer->h &&
           bitmap_color_depth(kept.picture) == bitmap_color_depth(back_buffer);
}

// The box item `index` of the global datafile covers drawn at (x, y).
struct Box {
    int32_t x1, y1, x2, y2;  // x2 and y2 exclusive
};

int add_box(Box* boxes, int count, int index, int32_t x, int32_t y) {
    const BITMAP* b = drawable_item(global_data, index, back_buffer);
    if (b == nullptr)
        return count;
    Box box{std::max(x, 0), std::max(y, 0), std::min<int32_t>(x + b->w, back_buffer->w),
            std::min<int32_t>(y + b->h, back_buffer->h)};
    if (box.x1 >= box.x2 || box.y1 >= box.y2)
        return count;
    boxes[count] = box;
    return count + 1;
}

// Every box a player of `players` may be drawn in (the sprite's whole box).
int player_boxes(const SeenPlayers& players, Box* boxes) {
    int count = 0;
    if (players.editor)
        return add_box(boxes, count, ITEM_EDITOR_MARKER, EDITOR_MARKER_X, EDITOR_MARKER_Y);
    count = add_box(boxes, count, players.local_frame, LOCAL_PLAYER_X, LOCAL_PLAYER_Y);
    for (int n = 2; n <= PLAYER_COUNT; n++) {
        const SeenRemote& r = players.remote[n - 1];
        if (r.active)
            count = add_box(boxes, count, r.frame, r.x, r.y);
    }
    return count;
}

void draw_without_clear(const WorldScene& scene, bool covered, const SeenPlayers* players) {
    if (!covered)
        clear_picture(back_buffer);
    draw_world_scene(scene, players);
}

}  // namespace

void clear_and_draw_world(const WorldMap& map, const TileLayer& layer2, const TileLayer& layer3,
                          const TileLayer& layer4, const TileLayer& layer5, const TileLayer& layer6,
                          int32_t x, int32_t y, const LayerFlags& visible) {
    if (back_buffer == nullptr)
        return;
    static WorldScene scene;  // scratch, filled anew by every call
    world_scene(map, layer2, layer3, layer4, layer5, layer6, x, y, visible, scene);
    const bool covered = layer1_covers(scene, visible);
    const SeenPlayers players = seen_players();
    // The kept picture is drawn with the back buffer's clipping rectangle; a
    // frame drawn with another one is drawn whole.
    BITMAP* target = back_buffer;
    const bool whole_clip = !target->clip || (target->cl == 0 && target->ct == 0 && target->cr == target->w &&
                                              target->cb == target->h);
    if (!whole_clip) {
        draw_without_clear(scene, covered, &players);
        return;
    }
    // A view seen for the first time is drawn straight into the back buffer:
    // while walking the view changes every frame and a kept picture would
    // only cost a copy. The picture is drawn when the same view comes again.
    if (kept.target != target || kept.tiles != tileset_data || kept.covered != covered ||
        !same_scene(kept.scene, scene)) {
        kept.valid = false;
        kept.scene = scene;
        kept.target = target;
        kept.tiles = tileset_data;
        kept.covered = covered;
        draw_without_clear(scene, covered, &players);
        return;
    }
    if (!kept.valid) {
        if (!picture_fits()) {
            release_world_picture();
            kept.picture = create_bitmap_ex(bitmap_color_depth(target), target->w, target->h);
        }
        if (kept.picture == nullptr) {
            draw_without_clear(scene, covered, &players);
            return;
        }
        whole_draws++;
        back_buffer = kept.picture;
        draw_without_clear(scene, covered, nullptr);
        back_buffer = target;
        kept.valid = true;
    }
    blit(kept.picture, target, 0, 0, 0, 0, target->w, target->h);
    // Each player's box drawn anew from the start: its pixels are then those
    // a whole frame would give, the rest are the kept picture's.
    Box boxes[PLAYER_COUNT];
    const int count = player_boxes(players, boxes);
    for (int k = 0; k < count; k++) {
        const Box& b = boxes[k];
        set_clip_rect(target, b.x1, b.y1, b.x2 - 1, b.y2 - 1);
        draw_without_clear(scene, covered, &players);
    }
    set_clip_rect(target, 0, 0, target->w - 1, target->h - 1);
}

void release_world_picture() {
    if (kept.picture != nullptr)
        destroy_bitmap(kept.picture);
    kept.picture = nullptr;
    kept.valid = false;
}

int world_picture_draws() {
    return whole_draws;
}
