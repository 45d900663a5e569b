// The map editor's marker: the cell its view puts under it, which may lie
// past the map's edges (the view is not limited), and the view that puts a
// given cell under it.
#pragma once

#include <cstdint>

struct MarkerCell {
    int column;
    int row;
    int on_map;  // 1 when (column, row) is a cell of the map; edits need it
};

// The column and row the movement rule gives for view (x, y), without
// running on into the neighbouring rows, and whether that cell is on a
// width x height map.
MarkerCell marker_cell(std::int32_t view_x, std::int32_t view_y, int width, int height);

// A view whose marker stands on (column, row), drawn where the marker is
// drawn with the view at (0, 0).
void view_for_cell(int column, int row, std::int32_t* view_x, std::int32_t* view_y);
