// The cell under a scroll position: what the movement step, the renderer's
// player and the map editor's marker stand on.
#pragma once

#include <cstdint>

// Index of the cell under the player for scroll position (x, y) on a W x H
// map, clamped to 0 .. W*H - 1. Columns outside the map run on into the
// neighbouring row. Returns 0 for a map with no cells.
int32_t cell_index(int32_t x, int32_t y, int32_t width, int32_t height);
