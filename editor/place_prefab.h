// Stamping a prefab into a world's map.
#pragma once

#include "world/world.h"

// Stamps `slot` with its top-left cell at map cell `cell`: tiles on the
// layers the cells name and non-zero collision values; zeros leave the map
// as it is. A prefab wider than the rest of the row goes on in the next
// rows; cells that fall before the first or beyond the last cell of the map
// are left out.
void place_prefab(World& world, int cell, const Prefab& slot);
// The same into the program's world model.
void place_prefab(int cell, const Prefab& slot);
