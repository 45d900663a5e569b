// The cell under the player for a scroll position.
#include "world/cell_index.h"

#include "world/world.h"

#include <algorithm>

// Negates the scroll position, divides it into a column and row offset by 10 and 6, and clamps the
// resulting index, using 64 bits against overflow.
int32_t cell_index(int32_t x32, int32_t y32, int32_t width, int32_t height) {
    int64_t x = x32, y = y32;
    // Makes x = -1 already count as one column on, giving 11, while x = 0 gives 10.
    if (x < 0)
        x -= CELL_SIZE;
    if (y < 0)
        y -= CELL_SIZE;
    int64_t column = (-x) / CELL_SIZE + 10;
    int64_t row = (-y) / CELL_SIZE + 6;
    int64_t i = column + row * width;
    int64_t last = static_cast<int64_t>(width) * height - 1;
    if (i < 0)
        i = 0;
    if (i > last)
        i = last;
    return static_cast<int32_t>(std::max<int64_t>(i, 0));
}
