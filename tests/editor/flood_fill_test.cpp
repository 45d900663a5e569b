// The fill on its own: a table of regions drawn as small grids, and the
// editor's F key over the world with its one undo step.
#include "editor/edit_history.h"
#include "editor/editor_session.h"
#include "editor/flood_fill.h"
#include "editor/map_edit.h"
#include "editor/map_editor_panel.h"
#include "ui/press_latch.h"
#include "world/map_image.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Cells = std::array<std::int32_t, MAP_CAPACITY>;

// A grid from rows of digits (one cell each).
Cells grid(std::initializer_list<const char*> rows) {
    Cells cells{};
    int i = 0;
    for (const char* row : rows)
        for (const char* c = row; *c != '\0'; c++)
            cells[i++] = *c - '0';
    return cells;
}

TEST(FloodFill, RegionsAreFourConnectedAndBoundedByTheMap) {
    struct Case {
        const char* name;
        int width, height, start;
        std::int32_t region, value;
        Cells before, after;
        int changed;
    } cases[] = {
        {"a single cell: no neighbour holds its value", 3, 3, 4, 0, 7,
         grid({"111", "101", "111"}), grid({"111", "171", "111"}), 1},
        {"diagonal cells are not neighbours", 3, 3, 0, 0, 5,
         grid({"010", "101", "010"}), grid({"510", "101", "010"}), 1},
        {"a region touching every edge, wrapping nowhere", 4, 3, 5, 2, 9,
         grid({"2222", "2212", "3222"}), grid({"9999", "9919", "3999"}), 10},
        {"a region with a hole: the hole keeps its value", 5, 4, 0, 0, 4,
         grid({"00000", "01110", "01210", "00000"}), grid({"44444", "41114", "41214", "44444"}), 14},
        {"the right edge does not run on into the next row", 3, 2, 2, 0, 8,
         grid({"110", "011"}), grid({"118", "011"}), 1},
        {"the start cell raised already spreads over its old region", 3, 2, 0, 0, 6,
         grid({"600", "010"}), grid({"666", "616"}), 4},
        {"filling with the region's own value changes nothing", 2, 2, 0, 3, 3,
         grid({"33", "33"}), grid({"33", "33"}), 0},
        {"a start outside the grid does nothing", 2, 2, 4, 0, 1, grid({"00", "00"}), grid({"00", "00"}), 0},
        {"a size beyond the grid does nothing", 651, 1, 0, 0, 1, grid({"0"}), grid({"0"}), 0},
    };
    for (const Case& c : cases) {
        Cells cells = c.before;
        EXPECT_EQ(flood_fill(cells, c.width, c.height, c.start, c.region, c.value), c.changed) << c.name;
        EXPECT_EQ(cells, c.after) << c.name;
    }
}

TEST(FloodFill, AWholeMapOfOneValueFillsEveryCell) {
    Cells cells{};
    EXPECT_EQ(flood_fill(cells, 26, 25, 0, 0, 12), 650);
    for (int i = 0; i < 650; i++)
        ASSERT_EQ(cells[i], 12) << i;
}

class FillKey : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        editor_view_x = editor_view_y = 0;
        edit_history_clear(editor_session.history);
    }
    bool world_is(const MapImage& image) { return map_image_matches(image, world_model); }
};

constexpr int EDIT_CELL = 10 + 6 * 26;

// A wall of 5 across row 3, the marker's cell raised (one held press), then
// F: the value spreads over the rest of the region below the wall (on the
// collision grid, the free inside of the border), nothing above it. One
// undo gives back the map exactly as it was before F, one redo the fill.
TEST_F(FillKey, FillsTheActiveLayerOrTheCollisionGridAsOneUndoStep) {
    struct Case {
        const char* name;
        int active_control;
        std::array<std::int32_t, MAP_CAPACITY>* cells;
        int raises;
        int changed;
    } cases[] = {
        {"layer 1", MAP_ACTIVE_FIRST, &world_map.layer1, 19, 21 * 26 - 1},
        {"layer 4", MAP_ACTIVE_FIRST + 3, &world_layer(4), 2, 21 * 26 - 1},
        {"the collision grid inside its border", MAP_ACTIVE_COLLISION, &collision_grid, 1, 20 * 24 - 1},
    };
    for (const Case& c : cases) {
        world_reset();
        edit_history_clear(editor_session.history);
        MapEditorState s;
        map_editor_act(s, c.active_control);
        for (int col = 0; col < 26; col++)
            (*c.cells)[col + 3 * 26] = 5;
        for (int i = 0; i < c.raises; i++)
            map_editor_act(s, MAP_VALUE_RAISE, i > 0 ? 1 : 0);
        const std::int32_t v = (*c.cells)[EDIT_CELL];
        ASSERT_EQ(v, c.raises) << c.name;
        auto raised = std::make_unique<MapImage>();
        map_image_take(*raised);
        // What the fill must give: every cell below the wall that held the
        // marker cell's old value (0) takes v.
        auto expected = std::make_unique<MapImage>(*raised);
        World want;
        map_image_put(*expected, want);
        std::array<std::int32_t, MAP_CAPACITY>& want_cells =
            c.active_control == MAP_ACTIVE_COLLISION ? want.collision_grid
            : c.active_control == MAP_ACTIVE_FIRST   ? want.map.layer1
                                                     : world_layer(want, 4);
        for (int i = 4 * 26; i < 650; i++)
            if (want_cells[i] == 0)
                want_cells[i] = v;

        EXPECT_EQ(map_editor_key(s, {KEY_F, 0}), EDITOR_KEY_DONE);
        map_image_take(want, *expected);
        EXPECT_TRUE(world_is(*expected)) << c.name;
        EXPECT_EQ(std::string(s.notice), "Filled " + std::to_string(c.changed) + " cells with " + std::to_string(v))
            << c.name;
        ASSERT_EQ(edit_history_undo_count(editor_session.history), 2) << c.name << ": the raises, then the fill";
        EXPECT_EQ(edit_history_undo(editor_session.history), 1);
        EXPECT_TRUE(world_is(*raised)) << c.name << ": one undo takes back the whole fill";
        EXPECT_EQ(edit_history_redo(editor_session.history), 1);
        EXPECT_TRUE(world_is(*expected)) << c.name;
    }
}

// Without a value chosen on the active layer, or off the map, F does nothing.
TEST_F(FillKey, NothingChosenOrOffTheMapFillsNothing) {
    auto before = std::make_unique<MapImage>();
    map_image_take(*before);
    MapEditorState s;
    map_editor_key(s, {KEY_F, 0});
    EXPECT_TRUE(world_is(*before));
    map_editor_act(s, MAP_VALUE_RAISE);
    map_image_take(*before);
    map_editor_act(s, MAP_ACTIVE_FIRST + 1);  // layer 2: the choice was made on layer 1
    map_editor_key(s, {KEY_F, 0});
    EXPECT_TRUE(world_is(*before));
    map_editor_act(s, MAP_ACTIVE_FIRST);
    editor_view_x = -32 * 17;  // column 27 of 26
    map_editor_key(s, {KEY_F, 0});
    EXPECT_TRUE(world_is(*before));
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1);
    // Elsewhere on the map the chosen value fills the marker cell's region.
    editor_view_x = 32 * 5;  // column 5: grass, as is all of row 6 but column 10
    map_editor_key(s, {KEY_F, 0});
    EXPECT_EQ(world_map.layer1[5 + 6 * 26], 1);
    EXPECT_EQ(world_map.layer1[0], 1);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 2);
}

}  // namespace
