// Stamping a prefab: its tiles and collision values into the world's map.
#include "editor/place_prefab.h"

#include <cstdint>

namespace {

// Calls put(map cell, prefab cell) for each of the w*h cells in row order,
// with rows of the prefab `width - w` map cells apart, skipping those that
// fall outside the map.
template <typename Put>
void walk_prefab_cells(const WorldMap& map, int cell, int32_t w, int32_t h, Put put) {
    const int64_t map_cells = static_cast<int64_t>(map.width) * map.height;
    int64_t offset = 0;
    int32_t column = 0;
    for (int32_t k = 0; k < w * h; ++k) {
        const int64_t target = cell + offset;
        if (target >= 0 && target < map_cells && target < MAP_CAPACITY) put(static_cast<int>(target), k);
        ++offset;
        if (++column == w) {
            column = 0;
            offset += map.width - w;
        }
    }
}

}  // namespace

void place_prefab(World& world, int cell, const Prefab& slot) {
    const int32_t w = slot[0];
    const int32_t h = slot[1];
    // A prefab that does not fit its slot names words it does not have.
    if (w <= 0 || h <= 0 || !prefab_fits_slot(w, h)) return;
    const int32_t cells = w * h;
    walk_prefab_cells(world.map, cell, w, h, [&](int target, int k) {
        const int32_t layer = slot[2 + 2 * k];
        const int32_t tile = slot[3 + 2 * k];
        if (tile != 0 && layer >= 1 && layer <= LAYER_COUNT) world_layer(world, layer)[target] = tile;
    });
    walk_prefab_cells(world.map, cell, w, h, [&](int target, int k) {
        const int32_t blocked = slot[2 + 2 * cells + k];
        if (blocked != 0) world.collision_grid[target] = blocked;
    });
}

void place_prefab(int cell, const Prefab& slot) {
    place_prefab(world_model, cell, slot);
}
