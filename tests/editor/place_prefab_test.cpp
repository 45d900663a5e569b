// Stamping prefabs into the map: the start-up prefab at the edit cell, a
// prefab that runs past the right edge, and prefabs near the map's first and
// last cells, which must never write outside the layers or the grid.
#include "editor/place_prefab.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Cell {
    int column, row;
    int layer;  // 1 to 6, or 0 for the collision grid
    int value;
};

int value_at(World& world, const Cell& c) {
    const int index = c.column + c.row * world.map.width;
    return c.layer == 0 ? world.collision_grid[index] : world_layer(world, c.layer)[index];
}

// Counts the non-zero cells of layers 1 to 6 (all empty at start-up), so
// that a tile written anywhere shows.
int changed_cells(World& world) {
    int count = 0;
    for (int k = 1; k <= LAYER_COUNT; ++k)
        for (int32_t v : world_layer(world, k)) count += v != 0;
    return count;
}

// A prefab of w x h cells, every cell on `layer` with tile 1 + its number,
// and every cell blocking with value 2.
Prefab filled_prefab(int w, int h, int layer) {
    Prefab p{};
    p[0] = w;
    p[1] = h;
    for (int k = 0; k < w * h; ++k) {
        p[2 + 2 * k] = layer;
        p[3 + 2 * k] = 1 + k;
        p[2 + 2 * w * h + k] = 2;
    }
    return p;
}

// Every test stamps into a world of its own, made at the start values.
TEST(PlacePrefab, StartUpPrefabAtTheEditCell) {
    World world;
    const CollisionGrid grid_before = world.collision_grid;
    place_prefab(world, 10 + 6 * 26, world.prefab_slots[0]);
    const Cell expected[] = {
        {10, 6, 6, 56}, {11, 6, 6, 57}, {10, 7, 6, 58}, {11, 7, 6, 59},
        {10, 8, 5, 60}, {11, 8, 5, 61}, {10, 9, 5, 62}, {11, 9, 5, 63},
        {10, 9, 0, 1},  {11, 9, 0, 1},
    };
    for (const Cell& c : expected)
        EXPECT_EQ(value_at(world, c), c.value) << c.column << "," << c.row << " layer " << c.layer;
    // Nothing else: eight tiles and two more blocked cells.
    EXPECT_EQ(changed_cells(world), 8);
    int blocked_added = 0;
    for (int i = 0; i < MAP_CAPACITY; ++i) blocked_added += world.collision_grid[i] != grid_before[i];
    EXPECT_EQ(blocked_added, 2);
    // The top rows' collision values of 0 leave the grid as it was.
    EXPECT_EQ(world.collision_grid[10 + 6 * 26], 0);
}

TEST(PlacePrefab, ZerosAndUnknownLayerCodesPlaceNothing) {
    World world;
    Prefab p{};
    p[0] = 3;
    p[1] = 1;
    const int32_t pairs[] = {7, 5, 3, 0, 0, 9};  // code 7, tile 0, code 0
    for (int i = 0; i < 6; ++i) p[2 + i] = pairs[i];
    world_layer(world, 3)[100 + 1] = 44;  // tile 0 does not clear what is there
    place_prefab(world, 100, p);
    EXPECT_EQ(changed_cells(world), 1);
    EXPECT_EQ(world_layer(world, 3)[101], 44);
}

TEST(PlacePrefab, PastTheRightEdgeItGoesOnInTheNextRow) {
    World world;
    // 3 x 2 at column 24 of a 26-wide map: the third column wraps to the
    // next row's first cell, as the map's cells run on.
    place_prefab(world, 24 + 5 * 26, filled_prefab(3, 2, 2));
    const Cell expected[] = {
        {24, 5, 2, 1}, {25, 5, 2, 2}, {0, 6, 2, 3}, {24, 6, 2, 4}, {25, 6, 2, 5}, {0, 7, 2, 6},
    };
    for (const Cell& c : expected)
        EXPECT_EQ(value_at(world, c), c.value) << c.column << "," << c.row;
    EXPECT_EQ(changed_cells(world), 6);
}

TEST(PlacePrefab, NearTheMapsEndsOnlyCellsInsideTheMapAreWritten) {
    struct Case {
        const char* name;
        int width, height;  // of the map
        int cell;           // where the prefab's top-left goes
        int w, h;
        int inside;         // prefab cells that land inside the map
        int last_value;     // tile placed at the map's last cell, 0 if none
    } cases[] = {
        {"2 x 4 at the last cell", 26, 25, 649, 2, 4, 1, 1},
        {"2 x 4 on the last row", 26, 25, 24 * 26 + 3, 2, 4, 2, 0},
        {"3 x 3 at the end of the last row but one", 26, 25, 23 * 26 + 25, 3, 3, 4, 4},
        {"on a smaller map the layers' spare cells stay empty", 22, 16, 15 * 22 + 21, 2, 2, 1, 1},
        {"starting before the first cell", 26, 25, -30, 2, 4, 4, 0},
        {"far beyond the map", 26, 25, 5000, 2, 4, 0, 0},
    };
    for (const Case& c : cases) {
        World world;
        world.map.width = c.width;
        world.map.height = c.height;
        world.collision_grid.fill(0);
        // A stray write into spare cells or past the layers would show here:
        // the arrays are checked whole, and the prefab's values are non-zero.
        place_prefab(world, c.cell, filled_prefab(c.w, c.h, 4));
        int tiles = 0, blocked = 0;
        for (int i = 0; i < MAP_CAPACITY; ++i) {
            const bool inside = i < c.width * c.height;
            tiles += world_layer(world, 4)[i] != 0;
            blocked += world.collision_grid[i] != 0;
            if (!inside) {
                EXPECT_EQ(world_layer(world, 4)[i], 0) << c.name << " spare cell " << i;
                EXPECT_EQ(world.collision_grid[i], 0) << c.name << " spare cell " << i;
            }
        }
        EXPECT_EQ(tiles, c.inside) << c.name;
        EXPECT_EQ(blocked, c.inside) << c.name;
        EXPECT_EQ(world_layer(world, 4)[c.width * c.height - 1], c.last_value) << c.name;
        EXPECT_EQ(changed_cells(world), c.inside) << c.name;  // no other layer touched
    }
}

TEST(PlacePrefab, PrefabsThatDoNotFitTheirSlotPlaceNothing) {
    World world;
    for (auto [w, h] : {std::pair{0, 4}, {2, 0}, {-2, 4}, {-2, -4}, {31, 11}, {100000, 100000}}) {
        Prefab p = filled_prefab(1, 1, 1);
        p[0] = w;
        p[1] = h;
        place_prefab(world, 100, p);
        EXPECT_EQ(changed_cells(world), 0) << w << "x" << h;
    }
}

}  // namespace
