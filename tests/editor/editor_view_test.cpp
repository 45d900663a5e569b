// What the map editor shows and where: the marker's cell and a marker past
// the map's edges, the arrows, the whole-map layout with the view outlined,
// the palette's grid, the status lines and the tile catalogue.
#include "editor/edit_history.h"
#include "editor/editor_session.h"
#include "editor/editor_status.h"
#include "editor/map_edit.h"
#include "editor/map_editor_panel.h"
#include "editor/map_overview.h"
#include "editor/marker_cell.h"
#include "editor/player_box.h"
#include "editor/place_prefab.h"
#include "world/movement.h"
#include "editor/tile_catalogue.h"
#include "editor/tile_palette.h"
#include "ui/press_latch.h"
#include "world/cell_index.h"
#include "world/map_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(MarkerCell, FollowsTheMovementRuleAndSaysWhenItIsOffTheMap) {
    struct Case {
        std::int32_t x, y;
        int column, row, on_map;
    } cases[] = {
        {0, 0, 10, 6, 1},       {32, 0, 9, 6, 1},      {-1, 0, 11, 6, 1},  {-32, -1, 12, 7, 1},
        {320, 192, 0, 0, 1},    {352, 0, -1, 6, 0},    {-448, 0, 25, 6, 1}, {-479, 0, 25, 6, 1},
        {-480, 0, 26, 6, 0},    {0, -544, 10, 24, 1},  {0, -576, 10, 25, 0}, {0, 224, 10, -1, 0},
    };
    for (const auto& c : cases) {
        const MarkerCell m = marker_cell(c.x, c.y, 26, 25);
        EXPECT_EQ(m.column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(m.row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(m.on_map, c.on_map) << c.x << "," << c.y;
        if (m.on_map == 1) {
            EXPECT_EQ(cell_index(c.x, c.y, 26, 25), m.column + 26 * m.row) << "the cell edits follow the marker";
        }
    }
    // view_for_cell puts the marker back on the cell it names.
    for (int column : {0, 9, 10, 11, 12, 25})
        for (int row : {0, 5, 6, 7, 24}) {
            std::int32_t x = 0, y = 0;
            view_for_cell(column, row, &x, &y);
            const MarkerCell m = marker_cell(x, y, 26, 25);
            EXPECT_EQ(m.column, column);
            EXPECT_EQ(m.row, row);
        }
}

class EditorView : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        editor_view_x = editor_view_y = 0;
        edit_history_clear(editor_session.history);
    }
};

// Past the right edge the movement rule's cell is one of the next row; the
// editor edits nothing there: no value, stamp, paste, fill or palette pick.
TEST_F(EditorView, AMarkerPastTheMapsEdgeEditsNothing) {
    MapEditorState s;
    map_editor_key(s, {KEY_C, PRESS_MOD_CTRL});  // a copy of (10, 6) to paste
    for (std::int32_t view_x : {-480, -512, 352}) {
        editor_view_x = view_x;
        auto before = std::make_unique<MapImage>();
        map_image_take(*before);
        map_editor_act(s, MAP_VALUE_RAISE);
        map_editor_act(s, MAP_STAMP_FIRST);
        map_editor_key(s, {KEY_V, PRESS_MOD_CTRL});
        map_editor_key(s, {KEY_F, 0});
        EXPECT_EQ(map_editor_set_value(s, 12), 0);
        EXPECT_TRUE(map_image_matches(*before, world_model)) << "view x " << view_x;
        EXPECT_EQ(edit_history_undo_count(editor_session.history), 0);
    }
    // Back on the map the same button edits.
    editor_view_x = -448;
    map_editor_act(s, MAP_VALUE_RAISE);
    EXPECT_EQ(world_map.layer1[25 + 6 * 26], 1);
    EXPECT_EQ(world_map.layer1[0 + 7 * 26], 0);
}

// An arrow moves the marker one cell: from a view Move (32) reaches, the
// same 32 pixels as Move (32); where the view crosses 0, Move (32) skips a
// cell (column 10 to 12) and the arrow does not.
TEST_F(EditorView, ArrowsMoveTheMarkerOneCellAsMove32Does) {
    MapEditorState s;
    const struct {
        int key;
        int control;
        int dc, dr;
    } keys[] = {{KEY_LEFT, 4, -1, 0}, {KEY_RIGHT, 5, 1, 0}, {KEY_UP, 6, 0, -1}, {KEY_DOWN, 7, 0, 1}};
    for (const auto& k : keys) {
        for (std::int32_t start : {64, 96, 320}) {
            editor_view_x = editor_view_y = start;
            map_editor_key(s, {k.key, 0});
            const std::int32_t kx = editor_view_x, ky = editor_view_y;
            editor_view_x = editor_view_y = start;
            map_editor_act(s, k.control);
            EXPECT_EQ(kx, editor_view_x) << k.key << " from " << start;
            EXPECT_EQ(ky, editor_view_y) << k.key << " from " << start;
        }
        // Across 0 and back, one cell at a time.
        view_for_cell(10, 6, &editor_view_x, &editor_view_y);
        for (int step = 1; step <= 3; step++) {
            map_editor_key(s, {k.key, 0});
            const MarkerCell m = editor_marker();
            EXPECT_EQ(m.column, 10 + k.dc * step) << k.key;
            EXPECT_EQ(m.row, 6 + k.dr * step) << k.key;
        }
    }
    editor_view_x = editor_view_y = 0;
    map_editor_act(s, 5);  // Right of Move (32)
    EXPECT_EQ(editor_marker().column, 12) << "Move (32) from 0 skips column 11";
}

TEST_F(EditorView, APalettePickIsOneUndoStepAndTheChosenValue) {
    MapEditorState s;
    EXPECT_EQ(map_editor_set_value(s, 19), 1);
    EXPECT_EQ(world_map.layer1[10 + 6 * 26], 19);
    EXPECT_EQ(map_editor_set_value(s, 19), 0) << "the same tile again is no edit";
    EXPECT_EQ(map_editor_set_value(s, 75), 0);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1);
    // F then spreads the picked tile over the grass the cell stood in.
    map_editor_key(s, {KEY_F, 0});
    EXPECT_EQ(world_map.layer1[0], 19);
    EXPECT_EQ(world_map.layer1[649], 19);
    ASSERT_EQ(edit_history_undo(editor_session.history), 1);
    EXPECT_EQ(world_map.layer1[0], 0);
    ASSERT_EQ(edit_history_undo(editor_session.history), 1);
    EXPECT_EQ(world_map.layer1[10 + 6 * 26], 0);
}

TEST(MapOverview, TheMapFitsTheAreaAndTheViewIsOutlined) {
    // 26 x 25: 17 pixels a cell (440 / 25), centred.
    OverviewLayout l = overview_layout(26, 25, 0, 0);
    EXPECT_EQ(l.cell, 17);
    EXPECT_EQ(l.map.x1, 20 + (600 - 442) / 2);
    EXPECT_EQ(l.map.y1, 20 + (440 - 425) / 2);
    EXPECT_EQ(l.map.x2 - l.map.x1 + 1, 442);
    EXPECT_EQ(l.map.y2 - l.map.y1 + 1, 425);
    // The view at (0, 0) shows map pixels 32 to 671 and 0 to 479: columns 1
    // to 20, rows 0 to 14.
    EXPECT_EQ(l.view.x1, l.x + 17);
    EXPECT_EQ(l.view.x2, l.x + 17 * 21 - 1);
    EXPECT_EQ(l.view.y1, l.y);
    EXPECT_EQ(l.view.y2, l.y + 17 * 15 - 1);
    // Scrolled past the right edge: the outline is cut at the map.
    l = overview_layout(26, 25, -32 * 20, 0);
    EXPECT_EQ(l.view.x2, l.map.x2);
    // Wholly off the map: no outline.
    l = overview_layout(26, 25, -32 * 60, 0);
    EXPECT_LT(l.view.x2, l.view.x1);
    // A 22 x 16 map: 27 pixels a cell (600 / 22, 440 / 16).
    EXPECT_EQ(overview_layout(22, 16, 0, 0).cell, 27);
    EXPECT_EQ(overview_layout(0, 16, 0, 0).cell, 0);
}

TEST(MapOverview, AClickMovesTheViewSoTheMarkerIsOnTheClickedCell) {
    const OverviewLayout l = overview_layout(26, 25, 0, 0);
    struct Case {
        int column, row;
    } cases[] = {{0, 0}, {25, 24}, {10, 6}, {11, 7}, {3, 20}};
    for (const auto& c : cases) {
        std::int32_t x = 99, y = 99;
        ASSERT_EQ(overview_view_at(l, l.x + 17 * c.column + 8, l.y + 17 * c.row + 16, &x, &y), 1);
        const MarkerCell m = marker_cell(x, y, 26, 25);
        EXPECT_EQ(m.column, c.column);
        EXPECT_EQ(m.row, c.row);
    }
    std::int32_t x = 99, y = 99;
    EXPECT_EQ(overview_view_at(l, l.map.x1 - 1, l.map.y1, &x, &y), 0);
    EXPECT_EQ(overview_view_at(l, l.map.x2 + 1, l.map.y1, &x, &y), 0);
    EXPECT_EQ(overview_view_at(l, l.map.x1, l.map.y2 + 1, &x, &y), 0);
    EXPECT_EQ(x, 99);
}

TEST(TilePalette, EveryTileHasItsPlaceAndAClickFindsIt) {
    for (int tile = 0; tile < PALETTE_TILES; tile++) {
        const PalettePlace p = palette_place(tile);
        EXPECT_EQ(palette_tile_at(p.x, p.y), tile);
        EXPECT_EQ(palette_tile_at(p.x + 31, p.y + 31), tile);
        EXPECT_EQ(palette_tile_at(p.x + 32, p.y), -1) << "the gap right of " << tile;
        EXPECT_EQ(palette_tile_at(p.x, p.y + 33), -1) << "the gap below " << tile;
        EXPECT_LE(p.x + 32, 640);
        EXPECT_LE(p.y + 32, 480);
    }
    EXPECT_EQ(palette_tile_at(PALETTE_X - 1, PALETTE_Y), -1);
    const PalettePlace past = palette_place(PALETTE_TILES);  // the first free place of the last row
    EXPECT_EQ(palette_tile_at(past.x, past.y), -1);
}

TEST(TileCatalogue, ReadsNumbersAndNamesAndPassesOverTheRest) {
    const char text[] =
        "A heading line: 3 words\n"
        "\n"
        " 0  grass, the ground of the default map                     1\n"
        "19  open water                                                1\r\n"
        "56  big tree, crown top left      (default prefab row 0)      6\n"
        "75  past the tile set  1\n"
        "7 one blank only\n"
        "74  crate";
    TileCatalogue c;
    EXPECT_EQ(tile_catalogue_parse(text, sizeof text - 1, c), 4);
    EXPECT_STREQ(tile_name(c, 0), "grass, the ground of the default map");
    EXPECT_STREQ(tile_name(c, 19), "open water");
    EXPECT_STREQ(tile_name(c, 56), "big tree, crown top left");
    EXPECT_STREQ(tile_name(c, 74), "crate");
    EXPECT_STREQ(tile_name(c, 7), "");
    EXPECT_STREQ(tile_name(c, 75), "");
    EXPECT_STREQ(tile_name(c, -1), "");
    EXPECT_EQ(tile_catalogue_load("/nonexistent/tile_catalogue.txt", c), -1);
}

TEST(TileCatalogue, TheShippedCatalogueNamesEveryTile) {
    TileCatalogue c;
    ASSERT_EQ(tile_catalogue_load(PLM_SOURCE_DIR "/data/tile_catalogue.txt", c), TILE_CATALOGUE_TILES);
    for (int tile = 0; tile < TILE_CATALOGUE_TILES; tile++)
        EXPECT_NE(std::strlen(tile_name(c, tile)), 0u) << tile;
    EXPECT_STREQ(tile_name(c, 62), "big tree, trunk left");
}

TEST_F(EditorView, StatusLinesNameTheLayerHiddenLayersTheCellAndItsTile) {
    TileCatalogue c;
    const char text[] = "19  open water  1\n0  grass  1\n";
    tile_catalogue_parse(text, sizeof text - 1, c);
    MapEditorState s;
    world_map.layer1[10 + 6 * 26] = 19;
    layer_visible[1] = 0;
    layer_visible[4] = 0;
    EditorStatus lines;
    format_editor_status(s, c, lines);
    EXPECT_STREQ(lines[0], "Layer 1  hidden: 2 5");
    EXPECT_STREQ(lines[1], "Cell 10,6: tile 19");
    EXPECT_STREQ(lines[2], "open water");
    EXPECT_NE(std::string(lines[5]).find("F fill"), std::string::npos);

    layer_visible = ALL_LAYERS_VISIBLE;
    map_editor_act(s, MAP_ACTIVE_COLLISION);
    view_for_cell(10, 24, &editor_view_x, &editor_view_y);  // the border
    format_editor_status(s, c, lines);
    EXPECT_STREQ(lines[0], "Layer C  hidden: none");
    EXPECT_STREQ(lines[1], "Cell 10,24: blocked 1");
    editor_view_x = -480;
    format_editor_status(s, c, lines);
    EXPECT_STREQ(lines[1], "Cell 26,24: off the map");
    EXPECT_STREQ(lines[2], "");
    for (const auto& line : lines)
        EXPECT_LE(std::strlen(line), static_cast<size_t>(EDITOR_STATUS_CHARS));
}

// The trunk of a stamped tree: the collision grid blocks the trunk's cells,
// and the player stops when the cell under him is one of them; but his
// picture is drawn a cell above that cell, so walking up to the trunk he
// stands with half his picture over it. The box the editor outlines for the
// marker's cell is where the game draws a player standing there (within
// half a cell, as the 32-pixel cell allows), for every position; the cell's
// own place is a cell away from it.
TEST(PlayerBox, IsWhereTheGameDrawsAPlayerStandingOnTheCell) {
    constexpr int SPRITE_X = 304, SPRITE_Y = 176;  // the local player's walk frame on the screen
    int worst_box = 0, worst_cell = 0;
    for (std::int32_t y = -200; y <= 200; y++)
        for (std::int32_t x = -200; x <= 200; x += 7) {
            const MarkerCell m = marker_cell(x, y, 26, 25);
            // The editor's view at the player's position shows the map as
            // the game does, with the player's cell under the marker.
            const ScreenBox b = player_box(m.column, m.row, x, y);
            worst_box = std::max({worst_box, std::abs(b.x1 - SPRITE_X), std::abs(b.y1 - SPRITE_Y)});
            const int cell_y = y + 32 * m.row;  // where the cell itself is drawn
            worst_cell = std::max(worst_cell, std::abs(cell_y - SPRITE_Y));
        }
    EXPECT_LE(worst_box, 16);
    EXPECT_GE(worst_cell, 32) << "the cell's own place would show the player where he is not";
}

// Walking up the column of a stamped tree's trunk: the player stops on the
// cell below it, drawn over the trunk's lower half, as the editor's box for
// that cell shows; walking down he stops a cell above the trunk.
TEST(PlayerBox, WalkingIntoAStampedTrunk) {
    auto world = std::make_unique<World>();
    place_prefab(*world, 10 + 6 * 26, default_prefab());  // trunk at (10, 9) and (11, 9)
    ASSERT_NE(world->collision_grid[10 + 9 * 26], 0);
    struct Case {
        const char* name;
        std::int16_t start_y;
        MoveKeys keys;
        int stop_row;
    } cases[] = {
        {"up from below", -300, {false, false, true, false}, 10},
        {"down from above", 1, {false, false, false, true}, 8},
    };
    for (const Case& c : cases) {
        Movement walker;
        PlayerRecord& me = world_player(*world, 1);
        me.x = 0;
        me.y = c.start_y;
        int cell = 0;
        for (int step = 0; step < 100; step++)
            cell = move_player(walker, *world, c.keys);
        EXPECT_EQ(cell, 10 + c.stop_row * 26) << c.name;
        // The trunk's cell drawn at the player's position, against his picture.
        const int trunk_top = me.y + 32 * 9, trunk_bottom = trunk_top + 31;
        const ScreenBox b = player_box(10, c.stop_row, me.x, me.y);
        if (c.stop_row == 10) {
            EXPECT_LT(176, trunk_bottom) << c.name << ": the picture reaches into the trunk";
            EXPECT_LT(b.y1, trunk_bottom) << c.name << ": and the editor's box shows it";
        } else {
            EXPECT_LT(176 + 31, trunk_top) << c.name << ": the picture stops above the trunk";
            EXPECT_LT(b.y2, trunk_top) << c.name;
        }
    }
}

}  // namespace
