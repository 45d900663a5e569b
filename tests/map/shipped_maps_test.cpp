// The maps that ship with the game: "Load Map" loads each without a
// refusal, the start position is free, every free cell can be walked to
// from it, and `pelmira-map check` agrees; in the village the player walks
// from the start through a door into a house, where the roof opens.
#include "editor/map_files.h"
#include "tests/e2e/process.h"
#include "world/cell_index.h"
#include "world/movement.h"
#include "world/start_values.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string RUN_DIR = PLM_RUN_DIR;

std::vector<std::string> shipped_maps() {
    std::istringstream names(PLM_SHIPPED_MAPS);
    std::vector<std::string> maps;
    for (std::string name; names >> name;) maps.push_back(name);
    return maps;
}

int refused_notice(const char*, const char*, int) {
    ADD_FAILURE() << "the map reader showed a notice";
    return 0;
}

// The cells a walker reaches from `start` one step to a side at a time
// over free cells.
std::vector<bool> reachable(const World& world, int start) {
    const int w = world.map.width, h = world.map.height;
    std::vector<bool> seen(w * h, false);
    std::vector<int> todo = {start};
    seen[start] = true;
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int c = i % w, r = i / w;
        const int next[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            const int j = n[0] + n[1] * w;
            if (seen[j] || world.collision_grid[j] != 0) continue;
            seen[j] = true;
            todo.push_back(j);
        }
    }
    return seen;
}

TEST(ShippedMaps, LoadAndLeaveEveryFreeCellWalkableFromTheStart) {
    const std::vector<std::string> maps = shipped_maps();
    ASSERT_GE(maps.size(), 2u);
    set_file_notice(refused_notice);
    for (const std::string& name : maps) {
        static World world;
        world_reset(world);
        const std::string path = RUN_DIR + "/" + name + ".map";
        ASSERT_EQ(load_map(world, path.c_str()), FILE_OK) << path;
        const int w = world.map.width, h = world.map.height;
        const int start = cell_index(START_X, START_Y, w, h);
        EXPECT_EQ(world.collision_grid[start], 0) << name << ": the start cell is blocked";
        const std::vector<bool> seen = reachable(world, start);
        int free_cells = 0;
        for (int i = 0; i < w * h; i++) {
            if (world.collision_grid[i] != 0) continue;
            free_cells++;
            EXPECT_TRUE(seen[i]) << name << ": free cell (" << i % w << ", " << i / w << ") cannot be reached";
        }
        // A map worth walking: not a closed box around the start.
        EXPECT_GT(free_cells, w * h / 3) << name;
        // Every tile is one of the tile set's, on every layer.
        for (int k = 1; k <= LAYER_COUNT; k++)
            for (int i = 0; i < w * h; i++) {
                const int t = world_layer(world, k)[i];
                EXPECT_TRUE(t >= 0 && t <= 74) << name << " layer " << k << " cell " << i << ": tile " << t;
            }
        std::string said;
        EXPECT_EQ(run_tool({RUN_DIR + "/pelmira-map", "check", path}, {"PATH=/usr/bin:/bin"}, 60000, &said), 0)
            << said;
        EXPECT_NE(said.find("the game loads it; the start cell (10, 6) is free"), std::string::npos) << said;
    }
    set_file_notice(nullptr);
}

// Holds one arrow key, frame by frame, until the player stands on `target`
// (false when it does not get there within 100 frames).
bool walk_to(Movement& walker, World& world, MoveKeys keys, int target) {
    for (int frame = 0; frame < 100; frame++)
        if (move_player(walker, world, keys) == target) return true;
    return false;
}

TEST(ShippedMaps, VillageRoofOpensWhenThePlayerWalksIn) {
    static World world;
    world_reset(world);
    set_file_notice(refused_notice);
    ASSERT_EQ(load_map(world, (RUN_DIR + "/village.map").c_str()), FILE_OK);
    set_file_notice(nullptr);
    put_at_start(world_player(world, 1), 1);
    Movement walker;
    const int w = world.map.width;
    const auto cell = [w](int c, int r) { return c + r * w; };
    const MoveKeys right{false, true, false, false}, up{false, false, true, false}, down{false, false, false, true};
    // Along the path below the big house to its door at column 15, row 5.
    ASSERT_TRUE(walk_to(walker, world, right, cell(15, 6)));
    EXPECT_EQ(world.layer_visible[3], 1) << "the roofs show outside";
    ASSERT_TRUE(walk_to(walker, world, up, cell(15, 5))) << "the door does not let the player in";
    ASSERT_TRUE(walk_to(walker, world, up, cell(15, 4)));
    EXPECT_EQ(world.layer_visible[3], 0) << "the roof stays on inside the house";
    // The back wall stops the player; out again, the roofs come back.
    ASSERT_TRUE(walk_to(walker, world, up, cell(15, 2)));
    EXPECT_FALSE(walk_to(walker, world, up, cell(15, 1))) << "the player walks through the back wall";
    ASSERT_TRUE(walk_to(walker, world, down, cell(15, 6)));
    EXPECT_EQ(world.layer_visible[3], 1);
}

}  // namespace
