// Copy, paste and the prefab of a copy.
#include "editor/map_clip.h"

#include "editor/prefab_editor_panel.h"

#include <algorithm>

namespace {

// Cell `cell` of grid `grid` (CLIP_ numbering) of a world, const or not.
template <typename W>
auto& grid_cell(W& world, int grid, int cell) {
    // Has to be tested first: grid 6 would otherwise be looked up among the upper layers. Those
    // start at layer 2, so grid 3, which is layer 4, is upper_layers[2].
    if (grid == CLIP_COLLISION)
        return world.collision_grid[cell];
    if (grid == 0)
        return world.map.layer1[cell];
    return world.upper_layers[grid - 1][cell];
}

}  // namespace

CellRect cell_rect_between(const WorldMap& map, int c1, int r1, int c2, int r2) {
    if (!map_is_valid(map))
        return {};
    // A rectangle wholly off the map comes out with its sides crossed: columns 12 to 14 on a map
    // 10 wide give left 12 and right 9.
    const int left = std::max(std::min(c1, c2), 0);
    const int top = std::max(std::min(r1, r2), 0);
    const int right = std::min(std::max(c1, c2), map.width - 1);
    const int bottom = std::min(std::max(r1, r2), map.height - 1);
    if (left > right || top > bottom)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

int map_clip_copy(const World& world, const CellRect& rect, int grids, MapClip& clip) {
    // Emptied before any check, so a copy that fails also loses the former clip.
    clip = MapClip{};
    const CellRect r = cell_rect_between(world.map, rect.column, rect.row, rect.column + rect.width - 1,
                                         rect.row + rect.height - 1);
    grids &= CLIP_ALL_GRIDS;
    // The size asked for is tested too, because the corners get sorted: width 0 at column 5 would
    // become columns 4 to 5.
    if (rect.width <= 0 || rect.height <= 0 || r.width == 0 || grids == 0)
        return 0;
    clip.width = r.width;
    clip.height = r.height;
    clip.grids = grids;
    for (int g = 0; g < CLIP_GRIDS; g++) {
        if ((grids & (1 << g)) == 0)
            continue;
        for (int y = 0; y < r.height; y++)
            for (int x = 0; x < r.width; x++)
                clip.cells[g][x + y * r.width] = grid_cell(world, g, r.column + x + (r.row + y) * world.map.width);
    }
    return r.width * r.height;
}

int map_clip_paste(World& world, const MapClip& clip, int column, int row) {
    if (!map_is_valid(world.map) || clip.width <= 0 || clip.height <= 0 ||
        static_cast<long>(clip.width) * clip.height > MAP_CAPACITY)
        return 0;
    const WorldMap& map = world.map;
    int written = 0;
    for (int y = 0; y < clip.height; y++) {
        const long r = static_cast<long>(row) + y;
        if (r < 0 || r >= map.height)
            continue;
        // Cells are clipped one by one while the clip is still read by its full width: 4 columns
        // pasted at column 8 of a map 10 wide write their first two, and at column -1 the clip's
        // second column lands on column 0.
        for (int x = 0; x < clip.width; x++) {
            const long c = static_cast<long>(column) + x;
            if (c < 0 || c >= map.width)
                continue;
            const int cell = static_cast<int>(c + r * map.width);
            for (int g = 0; g < CLIP_GRIDS; g++)
                if ((clip.grids & (1 << g)) != 0)
                    grid_cell(world, g, cell) = clip.cells[g][x + y * clip.width];
            // Counts map cells, not grids, and counts them even when the values were the same
            // already.
            written++;
        }
    }
    return written;
}

int map_clip_to_prefab(const MapClip& clip, Prefab& prefab) {
    const int w = clip.width, h = clip.height;
    if (w <= 0 || h <= 0 || w > PREFAB_PANEL_MAX_COLUMNS || h > PREFAB_PANEL_MAX_ROWS ||
        w * h > PREFAB_PANEL_MAX_CELLS || (clip.grids & ((1 << LAYER_COUNT) - 1)) == 0)
        return -1;
    Prefab out{};
    out[0] = w;
    out[1] = h;
    const int n = w * h;
    for (int k = 0; k < n; k++) {
        int layer = 1;
        std::int32_t tile = 0;
        // From the top layer down, so tile 5 on layer 1 under tile 9 on layer 4 gives layer 4,
        // tile 9.
        for (int g = LAYER_COUNT - 1; g >= 0; g--) {
            if ((clip.grids & (1 << g)) != 0 && clip.cells[g][k] != 0) {
                layer = g + 1;
                tile = clip.cells[g][k];
                break;
            }
        }
        // After the two sizes come n pairs of layer and tile, then n collision values: for a 2 x 1
        // clip, pairs at 2 to 5 and collisions at 6 and 7.
        out[2 + 2 * k] = layer;
        out[3 + 2 * k] = tile;
        out[2 + 2 * n + k] = (clip.grids & (1 << CLIP_COLLISION)) != 0 ? clip.cells[CLIP_COLLISION][k] : 0;
    }
    prefab = out;
    return 0;
}
