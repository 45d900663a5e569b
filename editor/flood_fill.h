// Filling a region of one grid of the map: the cells 4-connected to a start
// cell that hold the region's value, bounded by the map's edges.
#pragma once

#include "world/world.h"

#include <array>
#include <cstdint>

// Sets `value` into the start cell and into every cell of the width x height
// grid `cells` (row by row) that is reached from it through 4-neighbours
// holding `region`. The start cell is filled whatever it holds, so a cell
// raised to a new value can spread it over the region it stood in. Returns
// the number of cells whose value changed; nothing is done (0) for a size
// beyond the grid or a start outside the map.
int flood_fill(std::array<std::int32_t, MAP_CAPACITY>& cells, int width, int height, int start,
               std::int32_t region, std::int32_t value);
