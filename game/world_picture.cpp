// The world's picture without players, kept between frames: a frame whose
// view shows the same tiles at the same places as the frame before copies it;
// a frame whose view only scrolled shifts it and draws the uncovered strips.
// Either way only the boxes where players are drawn are then drawn anew.
#include "game/draw_item.h"
#include "game/program.h"
#include "game/renderer.h"
#include "game/world_picture.h"

#include <algorithm>

namespace {

struct KeptPicture {
    BITMAP* picture = nullptr;
    BITMAP* spare = nullptr;  // the shifted picture is made here, then the two swap
    bool valid = false;
    int32_t x = 0, y = 0;     // the scroll position it shows
    const BITMAP* target = nullptr;  // the back buffer it was drawn for
    const DATAFILE* tiles = nullptr;
    bool covered = false;
    WorldScene scene;
};
KeptPicture kept;
int whole_draws = 0;
int shifts = 0;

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

bool fits(BITMAP* b) {
    return b != nullptr && b->w == back_buffer->w && b->h == back_buffer->h &&
           bitmap_color_depth(b) == bitmap_color_depth(back_buffer);
}

// Makes `b` a bitmap like the back buffer; false when there is no memory.
bool make_fit(BITMAP*& b) {
    if (fits(b))
        return true;
    if (b != nullptr)
        destroy_bitmap(b);
    b = create_bitmap_ex(bitmap_color_depth(back_buffer), back_buffer->w, back_buffer->h);
    return b != nullptr;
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

// A rectangle of the screen, x2 and y2 exclusive.
struct Rect {
    int64_t x1, y1, x2, y2;
};

bool cell_touches(const VisitedCell& c, const CellTiles& t, const Rect& r) {
    return int64_t{c.screen_x} < r.x2 && int64_t{c.screen_x} + t.reach_w > r.x1 && int64_t{c.screen_y} < r.y2 &&
           int64_t{c.screen_y} + t.reach_h > r.y1;
}

// The next cell of `scene` from `k` on whose tiles reach into `r`, or count.
int next_touching(const WorldScene& scene, int k, const Rect& r) {
    while (k < scene.count && !cell_touches(scene.cells[k], scene.tiles[k], r))
        k++;
    return k;
}

// Whether `now`, inside `r`, draws what `before` drew inside `r` moved by
// (-dx, -dy): the same cells reach into the two rectangles, in the same
// order, with the same tiles, each moved by (dx, dy). A pixel's colour
// depends only on the tiles drawn over it and their order, so the pixels are
// then the same; a tile edit, a changed layer flag or a cell that enters or
// leaves the visit at the edge of the rectangle makes it false.
bool same_when_moved(const WorldScene& before, const WorldScene& now, int64_t dx, int64_t dy, const Rect& r) {
    const Rect was{r.x1 - dx, r.y1 - dy, r.x2 - dx, r.y2 - dy};
    int j = next_touching(before, 0, was);
    for (int k = next_touching(now, 0, r); k < now.count; k = next_touching(now, k + 1, r)) {
        if (j == before.count)
            return false;
        const VisitedCell& p = before.cells[j];
        const VisitedCell& q = now.cells[k];
        if (p.index != q.index || int64_t{p.screen_x} + dx != q.screen_x || int64_t{p.screen_y} + dy != q.screen_y ||
            !same_tiles(before.tiles[j], now.tiles[k]))
            return false;
        j = next_touching(before, j + 1, was);
    }
    return j == before.count;
}

// Draws the part of the world inside `r` into the back buffer (the clear
// included), clipped to it.
void draw_inside(const WorldScene& scene, bool covered, const Rect& r) {
    if (r.x1 >= r.x2 || r.y1 >= r.y2)
        return;
    set_clip_rect(back_buffer, static_cast<int>(r.x1), static_cast<int>(r.y1), static_cast<int>(r.x2 - 1),
                  static_cast<int>(r.y2 - 1));
    draw_without_clear(scene, covered, nullptr);
}

// Makes the kept picture that of `scene` at (x, y) by moving what it shows
// and drawing only the strips it did not show; false, the picture untouched,
// when the view moved by a screen or more or the moved part would differ.
bool shift_kept(const WorldScene& scene, bool covered, int32_t x, int32_t y) {
    const int64_t w = kept.picture->w, h = kept.picture->h;
    const int64_t dx = int64_t{x} - kept.x, dy = int64_t{y} - kept.y;
    if (dx <= -w || dx >= w || dy <= -h || dy >= h)
        return false;
    const Rect moved{std::max<int64_t>(0, dx), std::max<int64_t>(0, dy), std::min(w, w + dx), std::min(h, h + dy)};
    if (!same_when_moved(kept.scene, scene, dx, dy, moved) || !make_fit(kept.spare))
        return false;
    blit(kept.picture, kept.spare, static_cast<int>(moved.x1 - dx), static_cast<int>(moved.y1 - dy),
         static_cast<int>(moved.x1), static_cast<int>(moved.y1), static_cast<int>(moved.x2 - moved.x1),
         static_cast<int>(moved.y2 - moved.y1));
    BITMAP* const target = back_buffer;
    back_buffer = kept.spare;
    // The columns left or right of the moved part over the whole height, then
    // the rows above or below it over its width.
    draw_inside(scene, covered, {0, 0, moved.x1, h});
    draw_inside(scene, covered, {moved.x2, 0, w, h});
    draw_inside(scene, covered, {moved.x1, 0, moved.x2, moved.y1});
    draw_inside(scene, covered, {moved.x1, moved.y2, moved.x2, h});
    set_clip_rect(kept.spare, 0, 0, static_cast<int>(w - 1), static_cast<int>(h - 1));
    back_buffer = target;
    std::swap(kept.picture, kept.spare);
    return true;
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
    const bool reusable = kept.valid && kept.target == target && kept.tiles == tileset_data && fits(kept.picture);
    if (!reusable || !same_scene(kept.scene, scene)) {
        if (reusable && shift_kept(scene, covered, x, y)) {
            shifts++;
        } else {
            // Anything else new (a tile, a layer flag, the tile set, a jump of
            // a screen or more) draws the picture whole.
            kept.valid = false;
            if (!make_fit(kept.picture)) {
                draw_without_clear(scene, covered, &players);
                return;
            }
            whole_draws++;
            back_buffer = kept.picture;
            draw_without_clear(scene, covered, nullptr);
            back_buffer = target;
            kept.valid = true;
            kept.target = target;
            kept.tiles = tileset_data;
        }
        kept.scene = scene;
        kept.covered = covered;
        kept.x = x;
        kept.y = y;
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
    for (BITMAP** b : {&kept.picture, &kept.spare}) {
        if (*b != nullptr)
            destroy_bitmap(*b);
        *b = nullptr;
    }
    kept.valid = false;
}

int world_picture_draws() {
    return whole_draws;
}

int world_picture_shifts() {
    return shifts;
}
