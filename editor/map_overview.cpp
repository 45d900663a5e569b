// The whole-map layout.
#include "editor/map_overview.h"

#include "editor/marker_cell.h"
#include "world/world.h"

#include <algorithm>

namespace {

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

// Map pixel p (32 to a cell) on the overview, clamped to keep far-off views
// within int.
int scaled(const OverviewLayout& l, long long p, int origin) {
    const long long v = origin + p * l.cell / CELL_SIZE;
    return static_cast<int>(std::clamp<long long>(v, -100000, 100000));
}

}  // namespace

OverviewLayout overview_layout(int width, int height, std::int32_t view_x, std::int32_t view_y) {
    OverviewLayout l{};
    if (width <= 0 || height <= 0 || static_cast<long>(width) * height > MAP_CAPACITY) {
        l.map = l.view = {0, 0, -1, -1};
        return l;
    }
    l.cell = std::max(1, std::min(OVERVIEW_AREA_W / width, OVERVIEW_AREA_H / height));
    l.columns = width;
    l.rows = height;
    l.x = OVERVIEW_AREA_X + (OVERVIEW_AREA_W - l.cell * width) / 2;
    l.y = OVERVIEW_AREA_Y + (OVERVIEW_AREA_H - l.cell * height) / 2;
    l.map = {l.x, l.y, l.x + l.cell * width - 1, l.y + l.cell * height - 1};
    // The renderer draws map pixel (px, py) at screen (px + x - 32, py + y):
    // the screen shows map pixels 32 - x to 671 - x and -y to 479 - y.
    const long long px1 = CELL_SIZE - static_cast<long long>(view_x);
    const long long py1 = -static_cast<long long>(view_y);
    ScreenBox v{scaled(l, px1, l.x), scaled(l, py1, l.y), scaled(l, px1 + SCREEN_W, l.x) - 1,
                scaled(l, py1 + SCREEN_H, l.y) - 1};
    v.x1 = std::max(v.x1, l.map.x1);
    v.y1 = std::max(v.y1, l.map.y1);
    v.x2 = std::min(v.x2, l.map.x2);
    v.y2 = std::min(v.y2, l.map.y2);
    if (v.x1 > v.x2 || v.y1 > v.y2)
        v = {0, 0, -1, -1};
    l.view = v;
    return l;
}

int overview_view_at(const OverviewLayout& l, int sx, int sy, std::int32_t* view_x, std::int32_t* view_y) {
    if (l.cell <= 0 || sx < l.map.x1 || sx > l.map.x2 || sy < l.map.y1 || sy > l.map.y2)
        return 0;
    view_for_cell((sx - l.x) / l.cell, (sy - l.y) / l.cell, view_x, view_y);
    return 1;
}
