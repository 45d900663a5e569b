// The player's box: map cell (c, r) is drawn at (x + 32 (c - 1), y + 32 r)
// and the player stands on it while his picture's left edge is within half a
// cell of the cell's and his picture's bottom within half a cell of the
// cell's top.
#include "editor/player_box.h"

#include "world/world.h"

#include <algorithm>

ScreenBox player_box(int column, int row, std::int32_t view_x, std::int32_t view_y) {
    const long long x = static_cast<long long>(view_x) + CELL_SIZE * (static_cast<long long>(column) - 1);
    const long long y = static_cast<long long>(view_y) + CELL_SIZE * (static_cast<long long>(row) - 1);
    const int sx = static_cast<int>(std::clamp<long long>(x, -100000, 100000));
    const int sy = static_cast<int>(std::clamp<long long>(y, -100000, 100000));
    return {sx, sy, sx + CELL_SIZE - 1, sy + CELL_SIZE - 1};
}
