// Copy and paste of a rectangle of map cells: the six tile layers and the
// collision grid (or one of them), kept apart from the map they came from,
// pasted at any cell clipped at the map's edges, and turned into a prefab.
#pragma once

#include "world/world.h"

#include <array>
#include <cstdint>

// A rectangle of cells: its top-left column and row and its size.
struct CellRect {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

// The grids of a copy: layers 1 to 6 at 0 to 5, the collision grid at 6.
constexpr int CLIP_GRIDS = LAYER_COUNT + 1;
constexpr int CLIP_COLLISION = LAYER_COUNT;
constexpr int CLIP_ALL_GRIDS = (1 << CLIP_GRIDS) - 1;

struct MapClip {
    int width = 0;   // 0: nothing copied
    int height = 0;
    int grids = 0;   // bit g set: grid g was copied and is pasted
    std::array<std::array<std::int32_t, MAP_CAPACITY>, CLIP_GRIDS> cells{};  // row by row, width per row
};

// The rectangle with corners at cells (c1, r1) and (c2, r2), either order,
// cut down to the map's cells; width 0 when nothing of it lies on the map.
CellRect cell_rect_between(const WorldMap& map, int c1, int r1, int c2, int r2);

// Copies the grids `grids` (CLIP_ bits) of `rect`, cut down to the map, into
// `clip`. Returns the number of cells copied; 0 (and an empty clip) when
// the rectangle misses the map or no grid is named.
int map_clip_copy(const World& world, const CellRect& rect, int grids, MapClip& clip);

// Writes the clip's grids with its top-left cell at (column, row); cells
// that fall outside the map are left out. Returns the number of cells
// within the map that were written to.
int map_clip_paste(World& world, const MapClip& clip, int column, int row);

// The clip as a prefab: its size, and for each cell the topmost copied layer
// whose tile is not 0 (layer 1 when none), with that tile and the copied
// collision value. A prefab cell holds one tile, so this is exact when each
// cell has one tile across the copied layers (a copy of one layer always
// does). Returns 0, or -1 (and `prefab` untouched) for an empty clip or one
// beyond what the prefab editor shows.
int map_clip_to_prefab(const MapClip& clip, Prefab& prefab);
