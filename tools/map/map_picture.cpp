// Drawing a whole map from the game's frames.
#include "tools/map/map_picture.h"

#include "game/program.h"
#include "game/renderer.h"

#include <algorithm>
#include <array>

namespace {

constexpr int VIEW_COLUMNS = SCREEN_W_PX / CELL_SIZE;  // cells a frame shows whole: 20 x 15
constexpr int VIEW_ROWS = SCREEN_H_PX / CELL_SIZE;
constexpr int TINT_ALPHA = 110;  // of 255: the tiles stay readable under the red

// Copies every cell that the frame for view (column, row) shows whole into
// the picture and marks it.
void copy_frame_cells(const MapImage& image, const LayerFlags& visible, int column, int row,
                      BITMAP* frame, BITMAP* picture, std::array<bool, MAP_CAPACITY>& copied) {
    const int32_t x = view_x_for_column(column), y = view_y_for_row(row);
    clear_bitmap(frame);
    draw_world(image.map, image.upper[0], image.upper[1], image.upper[2], image.upper[3], image.upper[4],
               x, y, visible);
    static VisitedCell cells[MAP_CAPACITY];
    const int count = world_visit(image.map, x, y, cells);
    const int w = image.map.width;
    for (int k = 0; k < count; k++) {
        const VisitedCell& c = cells[k];
        if (c.screen_x < 0 || c.screen_y < 0 || c.screen_x + CELL_SIZE > SCREEN_W_PX ||
            c.screen_y + CELL_SIZE > SCREEN_H_PX)
            continue;
        blit(frame, picture, c.screen_x, c.screen_y, (c.index % w) * PICTURE_CELL, (c.index / w) * PICTURE_CELL,
             CELL_SIZE, CELL_SIZE);
        copied[c.index] = true;
    }
}

void tint_blocked_cells(const MapImage& image, BITMAP* picture) {
    const int n = image.map.width * image.map.height;
    set_trans_blender(0, 0, 0, TINT_ALPHA);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    const int red = makecol(230, 20, 20);
    for (int i = 0; i < n; i++) {
        if (image.collision[i] == 0) continue;
        const int px = (i % image.map.width) * PICTURE_CELL, py = (i / image.map.width) * PICTURE_CELL;
        rectfill(picture, px, py, px + PICTURE_CELL - 1, py + PICTURE_CELL - 1, red);
    }
    solid_mode();
}

}  // namespace

int32_t view_x_for_column(int column) {
    // Cell c lies at screen x = x + 32 (c - 1).
    return CELL_SIZE - CELL_SIZE * column;
}

int32_t view_y_for_row(int row) {
    return -CELL_SIZE * row;
}

BITMAP* draw_map_picture(const MapImage& image, const LayerFlags& visible, bool tint_collision) {
    if (!map_is_valid(image.map)) return nullptr;
    const int w = image.map.width, h = image.map.height;
    BITMAP* picture = create_bitmap(w * PICTURE_CELL, h * PICTURE_CELL);
    BITMAP* frame = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (picture == nullptr || frame == nullptr) {
        if (picture != nullptr) destroy_bitmap(picture);
        if (frame != nullptr) destroy_bitmap(frame);
        return nullptr;
    }
    clear_bitmap(picture);
    BITMAP* const saved = back_buffer;
    back_buffer = frame;
    // Views a screen apart, the last of each direction at the map's edge,
    // show every cell whole in at least one frame.
    std::array<bool, MAP_CAPACITY> copied{};
    for (int row = 0;; row += VIEW_ROWS) {
        const int r = std::min(row, h - VIEW_ROWS);
        for (int column = 0;; column += VIEW_COLUMNS) {
            const int c = std::min(column, w - VIEW_COLUMNS);
            copy_frame_cells(image, visible, c, r, frame, picture, copied);
            if (c == w - VIEW_COLUMNS) break;
        }
        if (r == h - VIEW_ROWS) break;
    }
    back_buffer = saved;
    destroy_bitmap(frame);
    if (!std::all_of(copied.begin(), copied.begin() + w * h, [](bool b) { return b; })) {
        destroy_bitmap(picture);
        return nullptr;
    }
    if (tint_collision) tint_blocked_cells(image, picture);
    return picture;
}
