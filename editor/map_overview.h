// The whole map at a glance: where the scaled-down map sits on the screen,
// the part of it the editor's view shows, and the view a click there asks for.
#pragma once

#include <cstdint>

// The box the whole map is fitted into, centred on the 640 x 480 screen.
constexpr int OVERVIEW_AREA_X = 20;
constexpr int OVERVIEW_AREA_Y = 20;
constexpr int OVERVIEW_AREA_W = 600;
constexpr int OVERVIEW_AREA_H = 440;

struct ScreenBox {
    int x1, y1, x2, y2;  // both corners inclusive; x2 < x1 when empty
};

struct OverviewLayout {
    int cell;        // pixels per map cell, at least 1; 0 for a map without cells
    int x, y;        // the screen position of the map's top-left corner
    int columns, rows;
    ScreenBox map;   // the whole map
    ScreenBox view;  // what the editor's view shows, cut down to the map
};

// The layout for a width x height map with the editor's view at (view_x,
// view_y): the largest whole number of pixels per cell that fits the area.
OverviewLayout overview_layout(int width, int height, std::int32_t view_x, std::int32_t view_y);

// The view that puts the marker on the cell under screen point (sx, sy);
// 0 when the point is not on the map.
int overview_view_at(const OverviewLayout& layout, int sx, int sy, std::int32_t* view_x, std::int32_t* view_y);
