// The world renderer: visit order and the three drawing passes.
#include "game/renderer.h"

#include "game/draw_item.h"
#include "game/frame_state.h"
#include "game/program.h"

#include <algorithm>

namespace {

// Scroll positions are 32-bit; the arithmetic runs in 64 bits so that no
// position, however far off, overflows, and screen positions are kept in a
// range Allegro's clipping handles.
int32_t to_screen(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 24), 1 << 24));
}

CellTiles cell_tiles(const std::array<const TileLayer*, LAYER_COUNT>& layers, const LayerFlags& visible,
                     int32_t index) {
    CellTiles c{};
    for (int k = 0; k < LAYER_COUNT; k++) {
        c.tile[k] = (*layers[k])[index];
        // Layer 1 draws tile 0 too; the others leave it out.
        c.drawn[k] = visible[k] == 1 && (k == 0 || c.tile[k] != 0);
    }
    // A tile that an opaque tile of a higher layer covers wholly at the same
    // place never shows, whatever is drawn between the two: it is left out.
    for (int top = LAYER_COUNT - 1; top > 0; top--) {
        if (!c.drawn[top])
            continue;
        for (int k = 0; k < top; k++)
            if (c.drawn[k] && item_hides(tileset_data, c.tile[top], c.tile[k]))
                c.drawn[k] = false;
    }
    for (int k = 0; k < LAYER_COUNT; k++)
        if (c.drawn[k])
            if (const BITMAP* b = item_bitmap(tileset_data, c.tile[k])) {
                c.reach_w = std::max(c.reach_w, b->w);
                c.reach_h = std::max(c.reach_h, b->h);
            }
    return c;
}

void draw_tile(const CellTiles& c, int layer, int32_t sx, int32_t sy) {
    if (c.drawn[layer])
        draw_item(tileset_data, c.tile[layer], sx, sy);
}

}  // namespace

int world_visit(const WorldMap& map, int32_t x, int32_t y, VisitedCell* cells) {
    if (!map_is_valid(map))
        return 0;
    const int64_t w = map.width, h = map.height;
    int64_t c0 = -static_cast<int64_t>(x) / CELL_SIZE;
    int64_t r0 = -static_cast<int64_t>(y) / CELL_SIZE;
    c0 = std::max<int64_t>(c0, 0);
    r0 = std::max<int64_t>(r0, 0);
    c0 = std::min<int64_t>(c0, w - VISIT_COLUMNS);
    r0 = std::min<int64_t>(r0, h - VISIT_ROWS);
    const int64_t xa = x + CELL_SIZE * c0;
    const int64_t ya = y + CELL_SIZE * r0;
    const int64_t start = c0 + r0 * w;
    // The row factor is r0 + 16, not 16: the visit reaches further down the
    // further the view is scrolled.
    const int64_t n = std::min(w * (r0 + VISIT_ROWS) + 1, w * h - start);

    int count = 0;
    int64_t sx = -CELL_SIZE, sy = 0;
    for (int64_t i = 0; i < n && count < MAP_CAPACITY;) {
        cells[count++] = {static_cast<int32_t>(start + i), to_screen(sx + xa), to_screen(sy + ya)};
        i++;
        sx += CELL_SIZE;
        if (sx == CELL_SIZE * (VISIT_COLUMNS - 1)) {
            sx = -CELL_SIZE;
            sy += CELL_SIZE;
            i += w - VISIT_COLUMNS;
        }
    }
    return count;
}

// Layer 1's tiles leave no pixel undrawn when each is an opaque bitmap at
// least a cell in size and together they cover the screen.
bool layer1_covers(const WorldScene& scene, const LayerFlags& visible) {
    const VisitedCell* cells = scene.cells;
    const int count = scene.count;
    if (visible[0] != 1 || count == 0 || back_buffer == nullptr)
        return false;
    constexpr int COLS = VISIT_COLUMNS + 1, ROWS = VISIT_ROWS + 1;
    bool covered[ROWS][COLS] = {};
    // The visited cells lie on one grid; the screen's cells are counted on it.
    const int32_t ox = ((cells[0].screen_x % CELL_SIZE) + CELL_SIZE) % CELL_SIZE;
    const int32_t oy = ((cells[0].screen_y % CELL_SIZE) + CELL_SIZE) % CELL_SIZE;
    const int32_t left = ox == 0 ? 0 : ox - CELL_SIZE, top = oy == 0 ? 0 : oy - CELL_SIZE;
    const int cols = (back_buffer->w - left + CELL_SIZE - 1) / CELL_SIZE;
    const int rows = (back_buffer->h - top + CELL_SIZE - 1) / CELL_SIZE;
    if (cols > COLS || rows > ROWS)
        return false;
    for (int k = 0; k < count; k++) {
        const VisitedCell& c = cells[k];
        const int64_t gx = (int64_t{c.screen_x} - left) / CELL_SIZE, gy = (int64_t{c.screen_y} - top) / CELL_SIZE;
        if ((int64_t{c.screen_x} - left) % CELL_SIZE != 0 || (int64_t{c.screen_y} - top) % CELL_SIZE != 0)
            return false;
        if (gx < 0 || gy < 0 || gx >= cols || gy >= rows)
            continue;
        if (!item_covers_cell(tileset_data, scene.tiles[k].tile[0], CELL_SIZE))
            return false;
        covered[gy][gx] = true;
    }
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            if (!covered[r][c])
                return false;
    return true;
}

int world_scene(const WorldMap& map, const TileLayer& layer2, const TileLayer& layer3, const TileLayer& layer4,
                const TileLayer& layer5, const TileLayer& layer6, int32_t x, int32_t y, const LayerFlags& visible,
                WorldScene& scene) {
    scene.count = world_visit(map, x, y, scene.cells);
    const std::array<const TileLayer*, LAYER_COUNT> layers{&map.layer1, &layer2, &layer3,
                                                           &layer4, &layer5, &layer6};
    for (int k = 0; k < scene.count; k++)
        scene.tiles[k] = cell_tiles(layers, visible, scene.cells[k].index);
    return scene.count;
}

void draw_world_scene(const WorldScene& scene, const SeenPlayers* players) {
    if (scene.count == 0 || back_buffer == nullptr)
        return;
    // A cell whose tiles reach no pixel inside the clipping rectangle would
    // draw nothing: its tiles are skipped, its players still drawn in order.
    const BITMAP* b = back_buffer;
    const int32_t cl = b->clip ? b->cl : 0, ct = b->clip ? b->ct : 0;
    const int32_t cr = b->clip ? b->cr : b->w, cb = b->clip ? b->cb : b->h;
    static bool touches[MAP_CAPACITY];  // scratch, filled anew by every call
    for (int k = 0; k < scene.count; k++) {
        const VisitedCell& c = scene.cells[k];
        const CellTiles& t = scene.tiles[k];
        touches[k] = int64_t{c.screen_x} < cr && int64_t{c.screen_x} + t.reach_w > cl &&
                     int64_t{c.screen_y} < cb && int64_t{c.screen_y} + t.reach_h > ct;
    }
    acquire_bitmap(back_buffer);
    for (int k = 0; k < scene.count; k++) {
        const VisitedCell& c = scene.cells[k];
        if (touches[k])
            for (int layer : {0, 1, 2})
                draw_tile(scene.tiles[k], layer, c.screen_x, c.screen_y);
    }
    for (int k = 0; k < scene.count; k++) {
        const VisitedCell& c = scene.cells[k];
        if (players != nullptr)
            draw_seen_players(*players, c.screen_x, c.screen_y);
        if (touches[k])
            for (int layer : {3, 4})
                draw_tile(scene.tiles[k], layer, c.screen_x, c.screen_y);
    }
    for (int k = 0; k < scene.count; k++) {
        const VisitedCell& c = scene.cells[k];
        if (touches[k])
            draw_tile(scene.tiles[k], 5, c.screen_x, c.screen_y);
    }
    release_bitmap(back_buffer);
}

void draw_world(const WorldMap& map, const TileLayer& layer2, const TileLayer& layer3,
                const TileLayer& layer4, const TileLayer& layer5, const TileLayer& layer6,
                int32_t x, int32_t y, const LayerFlags& visible) {
    static WorldScene scene;  // scratch, filled anew by every call
    if (back_buffer == nullptr ||
        world_scene(map, layer2, layer3, layer4, layer5, layer6, x, y, visible, scene) == 0)
        return;
    const SeenPlayers players = seen_players();
    draw_world_scene(scene, &players);
}

SeenPlayers seen_players() {
    SeenPlayers s{};
    const PlayerRecord& local = player(1);
    s.editor = editor_active == 1;
    s.local_frame = local.frame;
    s.local_mirrored = local.facing != DIR_RIGHT;
    const int32_t local_x = local.x, local_y = local.y;
    for (int n = 2; n <= PLAYER_COUNT; n++) {
        const PlayerRecord& remote = player(n);
        SeenRemote& r = s.remote[n - 1];
        r.active = remote.active == 1;
        r.x = (local_x - remote.x) + LOCAL_PLAYER_X;
        r.y = (local_y - remote.y) + LOCAL_PLAYER_Y;
        r.frame = remote.frame;
        r.mirrored = remote.facing != DIR_RIGHT;
    }
    return s;
}

void draw_cell_players(int32_t sx, int32_t sy) {
    draw_seen_players(seen_players(), sx, sy);
}

void draw_seen_players(const SeenPlayers& players, int32_t sx, int32_t sy) {
    // Exactly one visited cell lies in this box while the player is on the map.
    if (sx > 272 && sx <= 304 && sy > 192 && sy <= 224) {
        if (players.editor)
            draw_item(global_data, ITEM_EDITOR_MARKER, EDITOR_MARKER_X, EDITOR_MARKER_Y);
        else
            draw_item(global_data, players.local_frame, LOCAL_PLAYER_X, LOCAL_PLAYER_Y, players.local_mirrored);
    }
    if (players.editor)
        return;
    for (int n = 2; n <= PLAYER_COUNT; n++) {
        const SeenRemote& r = players.remote[n - 1];
        if (r.active && r.y < sy && sy < r.y + CELL_SIZE)
            draw_item(global_data, r.frame, r.x, r.y, r.mirrored);
    }
}
