// The world renderer: cell_index, the visited cells with their clamps, the
// three-pass depth order, missing items, and the players drawn per cell.
#include "game/draw_item.h"
#include "game/frame_state.h"
#include "game/renderer.h"
#include "tests/game/test_art.h"
#include "world/cell_index.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(CellIndex, ColumnsRowsAndClamps) {
    struct Case { int32_t x, y, w, h, expected; } cases[] = {
        // Column 10 for x 0..31, 9 for 32..63, 11 for -1..-31, 12, 13 further left.
        {0, 0, 26, 25, 10 + 6 * 26},   {31, 0, 26, 25, 10 + 6 * 26},
        {32, 0, 26, 25, 9 + 6 * 26},   {63, 0, 26, 25, 9 + 6 * 26},
        {-1, 0, 26, 25, 11 + 6 * 26},  {-31, 0, 26, 25, 11 + 6 * 26},
        {-32, 0, 26, 25, 12 + 6 * 26}, {-63, 0, 26, 25, 12 + 6 * 26},
        {-64, 0, 26, 25, 13 + 6 * 26}, {-95, 0, 26, 25, 13 + 6 * 26},
        // Row 6 for y 0..31, 7 for -1..-31.
        {0, 31, 26, 25, 10 + 6 * 26},  {0, -1, 26, 25, 10 + 7 * 26}, {0, -31, 26, 25, 10 + 7 * 26},
        // The start position of the default map.
        {0, 1, 26, 25, 166},
        // A column past the right edge runs on into the next row.
        {-640, 1, 26, 25, 31 + 6 * 26},
        // Clamped to the first and the last cell.
        {1000, 1000, 26, 25, 0},       {-5000, -5000, 26, 25, 26 * 25 - 1},
        {-5000, -5000, 22, 16, 22 * 16 - 1},
        // Extreme positions neither overflow nor leave the map.
        {INT32_MIN, INT32_MIN, 26, 25, 26 * 25 - 1}, {INT32_MAX, INT32_MAX, 26, 25, 0},
        // A map without cells gives the first index.
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell_index(c.x, c.y, c.w, c.h), c.expected)
            << "x " << c.x << " y " << c.y << " map " << c.w << "x" << c.h;
}

WorldMap make_map(int32_t w, int32_t h) {
    WorldMap map{};
    map.width = w;
    map.height = h;
    return map;
}

TEST(WorldVisit, CountsFirstAndLastCellsAndClamps) {
    struct Case {
        const char* name;
        int32_t w, h, x, y;
        int count;
        VisitedCell first, last;
    } cases[] = {
        // Rows 0..15 of 22 columns, then column 0 of row 16.
        {"start position", 26, 25, 0, 1, 16 * 22 + 1, {0, -32, 1}, {16 * 26, -32, 513}},
        {"y = -29: last cell at screen y 483", 26, 25, 0, -29, 16 * 22 + 1, {0, -32, -29}, {416, -32, 483}},
        // c0 = 6 is clamped to W - 22 = 4: the last 22 columns at their true place.
        {"far right", 26, 25, -200, 1, 16 * 22 + 1, {4, -200 + 96, 1}, {4 + 16 * 26, -200 + 96, 513}},
        // r0 = 3: rows 3 to 21 (2 r0 + 15) and column c0 of row 22.
        {"scrolled down", 26, 25, 0, -100, 19 * 22 + 1, {78, -32, -4}, {22 * 26, -32, -100 + 22 * 32}},
        // r0 clamped to H - 16 = 9; the visit stops at the map's last cell.
        {"bottom", 26, 25, 0, -300, 16 * 22, {9 * 26, -32, -300 + 9 * 32}, {24 * 26 + 21, 640, -300 + 24 * 32}},
        {"negative c0 and r0 clamp to 0", 26, 25, 500, 500, 16 * 22 + 1, {0, 468, 500}, {416, 468, 1012}},
        {"smallest map", 22, 16, 0, 1, 16 * 22, {0, -32, 1}, {22 * 16 - 1, 640, 1 + 15 * 32}},
    };
    for (const Case& c : cases) {
        VisitedCell cells[MAP_CAPACITY];
        WorldMap map = make_map(c.w, c.h);
        int count = world_visit(map, c.x, c.y, cells);
        ASSERT_EQ(count, c.count) << c.name;
        EXPECT_EQ(cells[0].index, c.first.index) << c.name;
        EXPECT_EQ(cells[0].screen_x, c.first.screen_x) << c.name;
        EXPECT_EQ(cells[0].screen_y, c.first.screen_y) << c.name;
        EXPECT_EQ(cells[count - 1].index, c.last.index) << c.name;
        EXPECT_EQ(cells[count - 1].screen_x, c.last.screen_x) << c.name;
        EXPECT_EQ(cells[count - 1].screen_y, c.last.screen_y) << c.name;
        // Every visited cell sits at (x + 32 (c - 1), y + 32 r), inside the
        // map, and no cell is visited twice.
        std::set<int32_t> seen;
        for (int k = 0; k < count; k++) {
            const VisitedCell& v = cells[k];
            ASSERT_GE(v.index, 0) << c.name;
            ASSERT_LT(v.index, c.w * c.h) << c.name;
            EXPECT_TRUE(seen.insert(v.index).second) << c.name << " cell " << v.index;
            EXPECT_EQ(v.screen_x, c.x + 32 * (v.index % c.w - 1)) << c.name << " cell " << v.index;
            EXPECT_EQ(v.screen_y, c.y + 32 * (v.index / c.w)) << c.name << " cell " << v.index;
        }
    }
}

TEST(WorldVisit, MapsOutsideTheLimitsVisitNothing) {
    VisitedCell cells[MAP_CAPACITY];
    struct Case { int32_t w, h; } cases[] = {{21, 25}, {26, 15}, {27, 25}, {650, 1}, {0, 0}, {-26, -25}, {INT32_MAX, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(world_visit(make_map(c.w, c.h), 0, 1, cells), 0) << c.w << "x" << c.h;
}

class DrawWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        player(1).active = 1;
        player(1).x = 0;
        player(1).y = 1;
        player(1).facing = DIR_RIGHT;
        player(1).frame = FRAME_STAND;
    }
    void draw(int32_t x = 0, int32_t y = 1, LayerFlags visible = {1, 1, 1, 1, 1, 1}) {
        clear_bitmap(back_buffer);
        draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
                   world_layer(6), x, y, visible);
    }
    static void put(int layer, int c, int r, int tile) { world_layer(layer)[c + r * 26] = tile; }
    TestArt art;
};

TEST_F(DrawWorld, LayersStackInOrderAndFlagsMustBeExactlyOne) {
    // Cell (3, 2) is drawn at (64, 65) from the start position.
    for (int layer = 1; layer <= 6; layer++)
        put(layer, 3, 2, layer);
    struct Case { LayerFlags flags; int expected_tile; } cases[] = {
        {{1, 1, 1, 1, 1, 1}, 6}, {{1, 1, 1, 1, 1, 0}, 5}, {{1, 1, 1, 1, 2, 0}, 4},
        {{1, 1, 1, 0, 0, 0}, 3}, {{1, 1, -1, 0, 0, 0}, 2}, {{1, 0, 0, 0, 0, 0}, 1},
        {{1, 0, 1, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        draw(0, 1, c.flags);
        EXPECT_EQ(pixel(70, 70), tile_colour(c.expected_tile)) << "expected tile " << c.expected_tile;
    }
    draw(0, 1, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(pixel(70, 70), 0);
}

TEST_F(DrawWorld, TileZeroIsDrawnOnlyOnLayerOne) {
    world_map.layer1.fill(7);
    for (int layer = 2; layer <= 6; layer++)
        world_layer(layer).fill(0);
    draw();
    EXPECT_EQ(pixel(70, 70), tile_colour(7));
    world_map.layer1.fill(0);
    draw();
    EXPECT_EQ(pixel(70, 70), tile_colour(0));
}

TEST_F(DrawWorld, PlayersSitBetweenThePassesByVisitOrder) {
    // The player's frame covers (304..335, 176..207): cells (10, 5) and
    // (11, 5) are visited before its cell (10, 6), cell (11, 6) after it.
    const int me_left = frame_left_colour(FRAME_STAND), me_right = frame_right_colour(FRAME_STAND);
    struct Case {
        const char* name;
        int layer, c, r;
        int probe_x, probe_y;
        bool covers_player;
    } cases[] = {
        {"layer 3 of a later cell", 3, 11, 6, 330, 200, false},
        {"layer 4 of an earlier cell", 4, 11, 5, 330, 180, false},
        {"layer 5 of an earlier cell", 5, 10, 5, 310, 180, false},
        {"layer 4 of the player's cell", 4, 10, 6, 310, 200, true},
        {"layer 5 of a later cell", 5, 11, 6, 330, 200, true},
        {"layer 6 of an earlier cell", 6, 10, 5, 310, 180, true},
    };
    for (const Case& c : cases) {
        World layers;  // the case's one tile on otherwise empty layers
        world_layer(layers, c.layer)[c.c + c.r * 26] = 9;
        clear_bitmap(back_buffer);
        draw_world(layers.map, world_layer(layers, 2), world_layer(layers, 3), world_layer(layers, 4),
                   world_layer(layers, 5), world_layer(layers, 6), 0, 1, layers.layer_visible);
        int me = c.probe_x < 320 ? me_left : me_right;
        EXPECT_EQ(pixel(c.probe_x, c.probe_y), c.covers_player ? tile_colour(9) : me) << c.name;
    }
}

TEST_F(DrawWorld, ScrolledPastTheRightEdgeLeavesTheRestCleared) {
    world_map.layer1.fill(5);
    draw(-200, 1);
    // Column 25 ends at screen x 599; to its right the buffer stays as cleared.
    EXPECT_EQ(pixel(598, 100), tile_colour(5));
    EXPECT_EQ(pixel(600, 100), 0);
    EXPECT_EQ(pixel(639, 300), 0);
}

TEST_F(DrawWorld, TileNumbersWithoutABitmapAreNotDrawn) {
    TestArt with_data_item(true);  // index 75 of this tile set is not a bitmap
    world_map.layer1.fill(3);
    put(1, 3, 2, TEST_TILE_COUNT);
    put(1, 4, 2, TEST_TILE_COUNT + 1);
    put(1, 5, 2, 100000);
    put(1, 6, 2, -1);
    draw();
    EXPECT_EQ(pixel(70, 70), 0);
    EXPECT_EQ(pixel(102, 70), 0);
    EXPECT_EQ(pixel(134, 70), 0);
    EXPECT_EQ(pixel(166, 70), 0);
    EXPECT_EQ(pixel(198, 70), tile_colour(3));
}

TEST_F(DrawWorld, NothingIsDrawnForAMapBeyondItsLimits) {
    world_map.layer1.fill(3);
    world_map.width = 40;  // 40 x 25 cells would read past the layers
    draw();
    EXPECT_EQ(pixel(70, 70), 0);
    EXPECT_EQ(pixel(310, 180), 0);
}

class CellPlayers : public DrawWorld {
protected:
    void add_remote(int n, int active, int16_t x, int16_t y, int facing, int frame) {
        PlayerRecord& p = player(n);
        p.active = static_cast<int16_t>(active);
        p.x = x;
        p.y = y;
        p.facing = static_cast<int16_t>(facing);
        p.frame = static_cast<int16_t>(frame);
    }
    void draw_players_only() { draw(0, 1, {0, 0, 0, 0, 0, 0}); }
};

TEST_F(CellPlayers, LocalPlayerAsStoredOrMirroredAtItsPlace) {
    struct Case { int facing; bool mirrored; } cases[] = {{4, false}, {3, true}, {0, true}, {9, true}};
    for (const Case& c : cases) {
        player(1).facing = static_cast<int16_t>(c.facing);
        player(1).frame = 4;
        draw_players_only();
        int left = c.mirrored ? frame_right_colour(4) : frame_left_colour(4);
        int right = c.mirrored ? frame_left_colour(4) : frame_right_colour(4);
        EXPECT_EQ(pixel(304, 176), left) << "facing " << c.facing;
        EXPECT_EQ(pixel(335, 207), right) << "facing " << c.facing;
        EXPECT_EQ(pixel(303, 176), 0) << "facing " << c.facing;
        EXPECT_EQ(pixel(304, 175), 0) << "facing " << c.facing;
        EXPECT_EQ(pixel(336, 207), 0) << "facing " << c.facing;
        EXPECT_EQ(pixel(335, 208), 0) << "facing " << c.facing;
    }
}

TEST_F(CellPlayers, RemotePlayersByActiveFlagFacingAndRow) {
    // Remote position relative to the local (0, 1): px = 304 - x, py = 177 - y.
    struct Case {
        const char* name;
        int active, x, y, facing, frame;
        bool drawn, mirrored;
    } cases[] = {
        {"active, facing right", 1, -64, 1, 4, 3, true, false},
        {"active, facing left", 1, -64, 1, 3, 3, true, true},
        {"active, facing 7 draws mirrored", 1, -64, 1, 7, 5, true, true},
        {"inactive", 0, -64, 1, 4, 3, false, false},
        {"active 2 is not drawn", 2, -64, 1, 4, 3, false, false},
        {"active -1 is not drawn", -1, -64, 1, 4, 3, false, false},
        {"frame past the table", 1, -64, 1, 4, GLOBAL_ITEM_COUNT, false, false},
        {"negative frame", 1, -64, 1, 4, -3, false, false},
        {"offset by 6 pixels up", 1, -64, 7, 4, 3, true, false},
        // py = 161: no visited row y (1 + 32 k) lies strictly inside 161..193.
        {"y = 16 meets no row", 1, -64, 16, 4, 3, false, false},
    };
    // Each case writes every field of player 3 that the renderer reads.
    for (const Case& c : cases) {
        add_remote(3, c.active, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), c.facing, c.frame);
        draw_players_only();
        const int px = 304 - c.x, py = 177 - c.y;
        int left = c.mirrored ? frame_right_colour(c.frame) : frame_left_colour(c.frame);
        int right = c.mirrored ? frame_left_colour(c.frame) : frame_right_colour(c.frame);
        if (c.drawn) {
            EXPECT_EQ(pixel(px, py), left) << c.name;
            EXPECT_EQ(pixel(px + 31, py + 31), right) << c.name;
        } else {
            EXPECT_EQ(pixel(px + 5, py + 5), 0) << c.name;
            EXPECT_EQ(pixel(px + 25, py + 25), 0) << c.name;
        }
    }
}

TEST_F(CellPlayers, RemotePlayerFarOffScreenIsClippedNotMisdrawn) {
    add_remote(2, 1, 20000, 1, 4, 3);
    add_remote(8, 1, -32000, -32000, 4, 3);
    draw_players_only();
    EXPECT_EQ(pixel(304, 176), frame_left_colour(FRAME_STAND));
    int drawn = 0;
    for (int y = 0; y < SCREEN_H_PX; y += 4)
        for (int x = 0; x < SCREEN_W_PX; x += 4)
            drawn += pixel(x, y) != 0;
    EXPECT_EQ(drawn, 8 * 8);  // only the local player's 32 x 32 frame
}

TEST_F(CellPlayers, RemoteCoveredByLayerFourOfLaterCellsInItsRow) {
    // A remote at cell (3, 6) is drawn last at the row's last cell: the
    // layer 4 tile of its own column lies under it, layer 6 over it.
    add_remote(2, 1, 7 * 32, 1, 4, 3);  // px = 80, the cell at (64, 193) overlaps it
    put(4, 3, 6, 9);
    put(6, 4, 6, 11);
    draw(0, 1, {0, 0, 0, 1, 0, 1});
    EXPECT_EQ(pixel(81, 180), frame_left_colour(3));
    EXPECT_EQ(pixel(81, 200), frame_left_colour(3));
    EXPECT_EQ(pixel(100, 200), tile_colour(11));
}

TEST_F(CellPlayers, EditorMarkerReplacesThePlayersWhileTheEditorRuns) {
    add_remote(2, 1, -64, 1, 4, 3);
    editor_active = 1;
    draw_players_only();
    EXPECT_EQ(pixel(304, 208), frame_left_colour(ITEM_EDITOR_MARKER));
    EXPECT_EQ(pixel(335, 239), frame_right_colour(ITEM_EDITOR_MARKER));
    EXPECT_EQ(pixel(304, 180), 0);  // no local walk frame
    EXPECT_EQ(pixel(370, 180), 0);  // no remote player
    editor_active = 0;
    draw_players_only();
    EXPECT_EQ(pixel(304, 180), frame_left_colour(FRAME_STAND));
    EXPECT_EQ(pixel(370, 180), frame_left_colour(3));
}

}  // namespace

// The clear that clear_and_draw_world leaves out must never show: over a
// back buffer full of leftovers it gives what clearing first gives, on
// maps whose layer 1 covers the screen and on views where it does not.
TEST_F(DrawWorld, TheClearIsLeftOutOnlyWhereLayerOneDrawsEveryPixel) {
    ASSERT_EQ(prepare_items(tileset_data), 0);
    BITMAP* const expected = create_bitmap(back_buffer->w, back_buffer->h);
    auto leftovers = [](BITMAP* b) {
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++)
                putpixel(b, x, y, makecol((x * 13) & 255, (y * 7) & 255, 200));
    };
    struct Case {
        const char* name;
        int32_t x, y;
        int hole_tile;  // put at cell (12, 9) of layer 1 when not 0
        int layer1_visible;
    } cases[] = {
        {"the start position", 0, 1, 0, 1},
        {"scrolled by part of a cell", -14, -27, 0, 1},
        {"the view past the map's left and top", 200, 150, 0, 1},
        {"the view past the right and bottom", -700, -600, 0, 1},
        {"far off the map", 30000, -30000, 0, 1},
        {"a missing tile in view", 0, 1, TEST_TILE_COUNT + 5, 1},
        {"layer 1 hidden", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        world_reset();
        for (int i = 0; i < MAP_CAPACITY; i++)
            world_layer(1)[i] = 1 + i % (TEST_TILE_COUNT - 1);
        if (c.hole_tile != 0)
            put(1, 12, 9, c.hole_tile);
        const LayerFlags visible = {c.layer1_visible, 1, 1, 1, 1, 1};
        leftovers(back_buffer);
        clear_and_draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
                             world_layer(6), c.x, c.y, visible);
        BITMAP* const drawn = back_buffer;
        back_buffer = expected;
        leftovers(expected);
        clear_bitmap(expected);
        draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5), world_layer(6), c.x,
                   c.y, visible);
        back_buffer = drawn;
        int differing = 0;
        for (int y = 0; y < drawn->h; y++)
            for (int x = 0; x < drawn->w; x++)
                differing += getpixel(drawn, x, y) != getpixel(expected, x, y);
        EXPECT_EQ(differing, 0) << c.name;
    }
    destroy_bitmap(expected);
    release_items(tileset_data);
}
