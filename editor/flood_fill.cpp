// The fill: a walk over a fixed stack of cells, each visited once.
#include "editor/flood_fill.h"

int flood_fill(std::array<std::int32_t, MAP_CAPACITY>& cells, int width, int height, int start,
               std::int32_t region, std::int32_t value) {
    if (width <= 0 || height <= 0 || static_cast<long>(width) * height > MAP_CAPACITY)
        return 0;
    const int count = width * height;
    if (start < 0 || start >= count)
        return 0;
    std::array<unsigned char, MAP_CAPACITY> seen{};
    std::array<int, MAP_CAPACITY> stack;
    int top = 0;
    stack[top++] = start;
    seen[start] = 1;
    int changed = 0;
    while (top > 0) {
        const int cell = stack[--top];
        if (cells[cell] != value) {
            cells[cell] = value;
            changed++;
        }
        const int column = cell % width;
        const int row = cell / width;
        const int next[4] = {column > 0 ? cell - 1 : -1, column < width - 1 ? cell + 1 : -1,
                             row > 0 ? cell - width : -1, row < height - 1 ? cell + width : -1};
        for (int n : next) {
            // Each cell goes on the stack at most once, so it never holds
            // more than the grid's cells.
            if (n >= 0 && seen[n] == 0 && cells[n] == region) {
                seen[n] = 1;
                stack[top++] = n;
            }
        }
    }
    return changed;
}
