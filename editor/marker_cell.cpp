// The marker's cell, by the same divisions as the movement rule's.
#include "editor/marker_cell.h"

#include "world/world.h"

namespace {

// Column (or row) of one coordinate: the cell at `centre` for 0, one further
// for every 32 pixels scrolled the other way; negative positions count from
// -1 as the next cell, as the movement rule does.
long axis_cell(std::int32_t v, int centre) {
    long long x = v;
    if (x < 0)
        x -= CELL_SIZE;
    return static_cast<long>((-x) / CELL_SIZE + centre);
}

std::int32_t axis_view(int cell, int centre) {
    if (cell <= centre)
        return static_cast<std::int32_t>(CELL_SIZE * (centre - cell));
    return static_cast<std::int32_t>(-CELL_SIZE * (cell - centre) + 1);
}

}  // namespace

MarkerCell marker_cell(std::int32_t view_x, std::int32_t view_y, int width, int height) {
    const long column = axis_cell(view_x, 10);
    const long row = axis_cell(view_y, 6);
    MarkerCell m{};
    m.column = static_cast<int>(column);
    m.row = static_cast<int>(row);
    m.on_map = column >= 0 && column < width && row >= 0 && row < height &&
               static_cast<long>(width) * height <= MAP_CAPACITY;
    return m;
}

void view_for_cell(int column, int row, std::int32_t* view_x, std::int32_t* view_y) {
    *view_x = axis_view(column, 10);
    *view_y = axis_view(row, 6);
}
