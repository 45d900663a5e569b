// Copy and paste: rectangles cut down to the map, pastes clipped at every
// edge, a paste and its undo, the active layer alone, and a copy turned
// into prefab 1 and stamped giving the same cells.
#include "editor/edit_history.h"
#include "editor/editor_session.h"
#include "editor/map_clip.h"
#include "editor/map_edit.h"
#include "editor/map_editor_panel.h"
#include "editor/marker_cell.h"
#include "editor/place_prefab.h"
#include "ui/press_latch.h"
#include "world/map_image.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every cell of every grid its own value: grid g, cell i holds g * 1000 + i.
void number_cells(World& w) {
    for (int i = 0; i < MAP_CAPACITY; i++) {
        for (int k = 1; k <= LAYER_COUNT; k++)
            world_layer(w, k)[i] = k * 1000 + i;
        w.collision_grid[i] = 7000 + i;
    }
}

std::int32_t grid_value(World& w, int grid, int cell) {
    return grid == CLIP_COLLISION ? w.collision_grid[cell] : world_layer(w, grid + 1)[cell];
}

TEST(CellRect, CornersInEitherOrderCutDownToTheMap) {
    const WorldMap map{26, 25, {}};
    struct Case {
        int c1, r1, c2, r2;
        CellRect want;
    } cases[] = {
        {2, 3, 5, 4, {2, 3, 4, 2}},
        {5, 4, 2, 3, {2, 3, 4, 2}},
        {-3, -2, 1, 1, {0, 0, 2, 2}},
        {24, 23, 40, 40, {24, 23, 2, 2}},
        {26, 0, 30, 3, {0, 0, 0, 0}},  // wholly past the right edge
        {7, 7, 7, 7, {7, 7, 1, 1}},
    };
    for (const auto& c : cases) {
        const CellRect r = cell_rect_between(map, c.c1, c.r1, c.c2, c.r2);
        EXPECT_EQ(r.column, c.want.column);
        EXPECT_EQ(r.row, c.want.row);
        EXPECT_EQ(r.width, c.want.width) << c.c1 << "," << c.r1 << " " << c.c2 << "," << c.r2;
        EXPECT_EQ(r.height, c.want.height);
    }
}

// A 3 x 2 copy pasted with its top-left at each corner and past the edges:
// exactly the cells inside the map change, with the copy's values, and no
// cell of a neighbouring row does.
TEST(MapClip, PastesAreClippedAtTheMapsEdges) {
    auto source = std::make_unique<World>();
    number_cells(*source);
    MapClip clip;
    ASSERT_EQ(map_clip_copy(*source, {4, 5, 3, 2}, CLIP_ALL_GRIDS, clip), 6);
    struct Case {
        const char* name;
        int column, row, written;
    } cases[] = {
        {"inside", 10, 10, 6},
        {"top-left corner", 0, 0, 6},
        {"right edge: one column of three", 25, 10, 2},
        {"bottom edge: one row of two", 10, 24, 3},
        {"bottom-right corner", 25, 24, 1},
        {"above and left of the map", -2, -1, 1},
        {"wholly past the right edge", 26, 3, 0},
        {"wholly below the map", 3, 25, 0},
    };
    for (const Case& c : cases) {
        auto w = std::make_unique<World>();
        EXPECT_EQ(map_clip_paste(*w, clip, c.column, c.row), c.written) << c.name;
        int changed = 0;
        for (int g = 0; g < CLIP_GRIDS; g++)
            for (int cell = 0; cell < 650; cell++) {
                const int col = cell % 26, row = cell / 26;
                const int x = col - c.column, y = row - c.row;
                const bool inside = x >= 0 && x < 3 && y >= 0 && y < 2;
                const World blank;
                const std::int32_t want = inside ? grid_value(*source, g, 4 + x + (5 + y) * 26)
                                                 : grid_value(const_cast<World&>(blank), g, cell);
                EXPECT_EQ(grid_value(*w, g, cell), want) << c.name << " grid " << g << " cell " << col << "," << row;
                changed += inside ? 1 : 0;
            }
        EXPECT_EQ(changed, c.written * CLIP_GRIDS) << c.name;
    }
}

TEST(MapClip, ACopyOfOneGridPastesThatGridAlone) {
    auto source = std::make_unique<World>();
    number_cells(*source);
    MapClip clip;
    ASSERT_EQ(map_clip_copy(*source, {0, 0, 2, 2}, 1 << 2, clip), 4);  // layer 3
    auto w = std::make_unique<World>();
    auto before = std::make_unique<MapImage>();
    map_image_take(*w, *before);
    EXPECT_EQ(map_clip_paste(*w, clip, 5, 5), 4);
    EXPECT_EQ(world_layer(*w, 3)[5 + 5 * 26], 3000);
    EXPECT_EQ(world_layer(*w, 3)[6 + 6 * 26], 3000 + 27);
    world_layer(*w, 3) = before->upper[1];
    EXPECT_TRUE(map_image_matches(*before, *w)) << "a grid that was not copied changed";
    // Nothing named, or a rectangle off the map: an empty copy.
    EXPECT_EQ(map_clip_copy(*source, {0, 0, 2, 2}, 0, clip), 0);
    EXPECT_EQ(clip.width, 0);
    EXPECT_EQ(map_clip_copy(*source, {30, 0, 2, 2}, CLIP_ALL_GRIDS, clip), 0);
    EXPECT_EQ(map_clip_paste(*w, clip, 0, 0), 0);
}

class CopyPasteKeys : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        editor_view_x = editor_view_y = 0;
        edit_history_clear(editor_session.history);
    }
    void marker_at(int column, int row) { view_for_cell(column, row, &editor_view_x, &editor_view_y); }
    int key(MapEditorState& s, int scancode, int mods = 0) { return map_editor_key(s, {scancode, mods}); }
};

// Shift and the arrows mark from where the marker stood; Ctrl+C copies,
// Ctrl+V pastes at the marker as one undo step that restores exactly.
TEST_F(CopyPasteKeys, MarkCopyPasteAndUndo) {
    number_cells(world_model);
    MapEditorState s;
    marker_at(3, 4);
    key(s, KEY_RIGHT, PRESS_MOD_SHIFT);
    key(s, KEY_RIGHT, PRESS_MOD_SHIFT);
    key(s, KEY_DOWN, PRESS_MOD_SHIFT);
    const CellRect r = editor_selection(s);
    EXPECT_EQ(r.column, 3);
    EXPECT_EQ(r.row, 4);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 2);
    key(s, KEY_C, PRESS_MOD_CTRL);
    EXPECT_EQ(s.clip.width, 3);
    EXPECT_EQ(s.clip.grids, CLIP_ALL_GRIDS);
    // A plain arrow drops the mark; the copy stays.
    key(s, KEY_LEFT);
    EXPECT_EQ(s.selecting, 0);
    EXPECT_EQ(editor_selection(s).width, 1);

    marker_at(24, 23);
    auto before = std::make_unique<MapImage>();
    map_image_take(*before);
    key(s, KEY_V, PRESS_MOD_CTRL);
    EXPECT_EQ(world_map.layer1[24 + 23 * 26], 1000 + 3 + 4 * 26);
    EXPECT_EQ(collision_grid[25 + 24 * 26], 7000 + 4 + 5 * 26);
    EXPECT_EQ(world_layer(6)[0 + 24 * 26], 6000 + 24 * 26) << "the paste ran on into the next row";
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1);
    ASSERT_EQ(edit_history_undo(editor_session.history), 1);
    EXPECT_TRUE(map_image_matches(*before, world_model));

    // Ctrl+Shift+C: the active layer alone.
    map_editor_act(s, MAP_ACTIVE_COLLISION);
    key(s, KEY_C, PRESS_MOD_CTRL | PRESS_MOD_SHIFT);
    EXPECT_EQ(s.clip.grids, 1 << CLIP_COLLISION);
    // C, V without Ctrl do nothing; a paste off the map edits nothing.
    key(s, KEY_V);
    marker_at(30, 2);
    key(s, KEY_V, PRESS_MOD_CTRL);
    EXPECT_TRUE(map_image_matches(*before, world_model));
}

// A copy made prefab 1 with P, stamped with "Place prefabs" 1 elsewhere,
// gives the copied cells, collision included.
TEST_F(CopyPasteKeys, ACopySavedAsPrefabStampsTheSameCells) {
    // A small scene with one tile per cell: grass, a tree on 5 and 6, a
    // blocked crate.
    const int at = 2 + 3 * 26;
    world_layer(6)[at] = 56;
    world_layer(6)[at + 1] = 57;
    world_layer(5)[at + 26] = 62;
    world_layer(5)[at + 27] = 74;
    collision_grid[at + 26] = 1;
    collision_grid[at + 27] = 1;
    world_map.layer1[at + 52] = 19;
    world_map.layer1[at + 53] = 8;
    MapEditorState s;
    marker_at(2, 3);
    key(s, KEY_RIGHT, PRESS_MOD_SHIFT);
    key(s, KEY_DOWN, PRESS_MOD_SHIFT);
    key(s, KEY_DOWN, PRESS_MOD_SHIFT);
    key(s, KEY_C, PRESS_MOD_CTRL);
    ASSERT_EQ(s.clip.width, 2);
    ASSERT_EQ(s.clip.height, 3);
    const MapClip copied = s.clip;
    key(s, KEY_P);
    EXPECT_EQ(prefab_slots[0][0], 2);
    EXPECT_EQ(prefab_slots[0][1], 3);

    marker_at(15, 12);
    map_editor_act(s, MAP_STAMP_FIRST);
    MapClip stamped;
    ASSERT_EQ(map_clip_copy(world_model, {15, 12, 2, 3}, CLIP_ALL_GRIDS, stamped), 6);
    for (int g = 0; g < CLIP_GRIDS; g++)
        for (int k = 0; k < 6; k++)
            EXPECT_EQ(stamped.cells[g][k], copied.cells[g][k]) << "grid " << g << " cell " << k;

    // Too large for the prefab editor: refused, slot 1 kept.
    const Prefab kept = prefab_slots[0];
    marker_at(0, 0);
    for (int i = 0; i < 12; i++)
        key(s, KEY_RIGHT, PRESS_MOD_SHIFT);
    key(s, KEY_C, PRESS_MOD_CTRL);
    EXPECT_EQ(map_editor_copy_to_prefab(s), -1);
    EXPECT_EQ(prefab_slots[0], kept);
}

}  // namespace
