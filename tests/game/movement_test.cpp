// The local player's movement step and the facing overlay.
#include "game/movement.h"
#include "game/program.h"
#include "game/renderer.h"
#include "game/world.h"
#include "tests/game/test_art.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Keys {
    bool left, right, up, down;
};

void press(Keys k) {
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
    key[KEY_LEFT] = k.left;
    key[KEY_RIGHT] = k.right;
    key[KEY_UP] = k.up;
    key[KEY_DOWN] = k.down;
}

class Movement : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro(16);
        world_reset();
        movement_reset();
        place(0, 1);
        player(1).facing = DIR_RIGHT;
        player(1).frame = FRAME_STAND;
        press({});
    }
    void TearDown() override { press({}); }
    static void place(int16_t x, int16_t y) {
        player(1).x = x;
        player(1).y = y;
    }
    static void block(int c, int r) { collision_grid[c + r * 26] = 1; }
};

constexpr Keys NONE{}, LEFT{true, false, false, false}, RIGHT{false, true, false, false},
    UP{false, false, true, false}, DOWN{false, false, false, true};

TEST_F(Movement, StepsAndDirectionsPerKeyCombination) {
    struct Case {
        const char* name;
        Keys keys;
        int dx, dy, facing, dir;
    } cases[] = {
        {"left", LEFT, 6, 0, DIR_LEFT, DIR_LEFT},
        {"right", RIGHT, -6, 0, DIR_RIGHT, DIR_RIGHT},
        {"up keeps facing", UP, 0, 6, DIR_RIGHT, DIR_UP},
        {"down keeps facing", DOWN, 0, -6, DIR_RIGHT, DIR_DOWN},
        {"left and right: left only", {true, true, false, false}, 6, 0, DIR_LEFT, DIR_LEFT},
        {"up and down: up only", {false, false, true, true}, 0, 6, DIR_RIGHT, DIR_UP},
        {"left and up", {true, false, true, false}, 6, 6, DIR_LEFT, DIR_LEFT_UP},
        {"left and down", {true, false, false, true}, 6, -6, DIR_LEFT, DIR_LEFT_DOWN},
        {"right and up", {false, true, true, false}, -6, 6, DIR_RIGHT, DIR_RIGHT_UP},
        {"right and down", {false, true, false, true}, -6, -6, DIR_RIGHT, DIR_RIGHT_DOWN},
        {"all four", {true, true, true, true}, 6, 6, DIR_LEFT, DIR_LEFT_UP},
        {"none keeps the direction", NONE, 0, 0, DIR_RIGHT, DIR_DOWN},
    };
    for (const Case& c : cases) {
        SetUp();
        place(100, 101);  // well inside the map
        walk_dir = DIR_DOWN;
        press(c.keys);
        int cell = move_local_player();
        EXPECT_EQ(player(1).x, 100 + c.dx) << c.name;
        EXPECT_EQ(player(1).y, 101 + c.dy) << c.name;
        EXPECT_EQ(player(1).facing, c.facing) << c.name;
        EXPECT_EQ(walk_dir, c.dir) << c.name;
        EXPECT_EQ(cell, cell_index(player(1).x, player(1).y, 26, 25)) << c.name;
    }
}

TEST_F(Movement, WalkFrameTable) {
    struct Case { bool walking; int frame_before, counter, frame_after; } cases[] = {
        {false, 2, 0, 2}, {false, 4, 5, 2}, {false, 6, 3, 2},
        {true, 2, 0, 3},  {true, 2, 3, 3},  {true, 2, 5, 3},
        {true, 3, 5, 4},  {true, 4, 5, 5},  {true, 5, 5, 6}, {true, 6, 5, 3},
        {true, 3, 0, 3},  {true, 4, 2, 4},  {true, 5, 4, 5}, {true, 6, 1, 6},
    };
    const Keys walks[] = {LEFT, RIGHT, UP, DOWN, {true, false, true, false}, {false, true, false, true}};
    for (const Case& c : cases) {
        for (Keys k : c.walking ? std::vector<Keys>(std::begin(walks), std::end(walks)) : std::vector<Keys>{NONE}) {
            SetUp();
            place(100, 101);
            player(1).frame = static_cast<int16_t>(c.frame_before);
            anim_counter = c.counter;
            press(k);
            move_local_player();
            EXPECT_EQ(player(1).frame, c.frame_after)
                << "frame " << c.frame_before << " counter " << c.counter << " keys "
                << k.left << k.right << k.up << k.down;
            EXPECT_EQ(anim_counter, c.counter == 5 ? 0 : c.counter + 1);
        }
    }
}

TEST_F(Movement, WalkingShowsFrameThreeAtOnceThenEverySixthFrame) {
    press(RIGHT);
    place(100, 101);
    std::vector<int> frames;
    for (int i = 0; i < 20; i++) {
        move_local_player();
        frames.push_back(player(1).frame);
    }
    // Counter 0 first: it reaches 5 in the sixth frame, and so on.
    const std::vector<int> expected = {3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6};
    EXPECT_EQ(frames, expected);
    press(NONE);
    move_local_player();
    EXPECT_EQ(player(1).frame, FRAME_STAND);
}

TEST_F(Movement, BlockedMovesAreUndoneWholeButStillAnimateAndTurn) {
    struct Cell { int c, r; };
    struct Case {
        const char* name;
        int16_t x, y;
        Keys keys;
        std::vector<Cell> blocked;
        int16_t end_x, end_y;
        int dir;
    } cases[] = {
        // From column 10 (x 30) a step left enters column 9.
        {"left into a wall", 30, 1, LEFT, {{9, 6}}, 30, 1, DIR_LEFT},
        {"right into a wall", 0, 1, RIGHT, {{11, 6}}, 0, 1, DIR_RIGHT},
        // Diagonal into a blocked corner: no sliding along either axis.
        {"left-up into a corner", 30, 31, {true, false, true, false}, {{9, 5}}, 30, 31, DIR_LEFT_UP},
        // Only the end cell is tested: the two cells beside the diagonal may block.
        {"free end cell between walls", 30, 31, {true, false, true, false}, {{10, 5}, {9, 6}}, 36, 37, DIR_LEFT_UP},
        // Row 23 at y -541; a step down enters the border row 24.
        {"down into the border", 0, -541, DOWN, {}, 0, -541, DIR_DOWN},
    };
    for (const Case& c : cases) {
        SetUp();
        place(c.x, c.y);
        for (Cell b : c.blocked)
            block(b.c, b.r);
        press(c.keys);
        move_local_player();
        EXPECT_EQ(player(1).x, c.end_x) << c.name;
        EXPECT_EQ(player(1).y, c.end_y) << c.name;
        EXPECT_EQ(walk_dir, c.dir) << c.name;
        EXPECT_EQ(player(1).frame, FRAME_WALK_FIRST) << c.name;
    }
}

TEST_F(Movement, TheDefaultBorderStopsThePlayer) {
    // Walking left from the start reaches column 1 and no further.
    press(LEFT);
    for (int i = 0; i < 200; i++)
        move_local_player();
    EXPECT_EQ(cell_index(player(1).x, player(1).y, 26, 25) % 26, 1);
    press(UP);
    for (int i = 0; i < 200; i++)
        move_local_player();
    EXPECT_EQ(cell_index(player(1).x, player(1).y, 26, 25) / 26, 1);
}

TEST_F(Movement, LayerFourHidesUnderALayerTwoTile) {
    world_layer(2)[cell_index(0, 1, 26, 25)] = 12;
    world_layer(2)[cell_index(-6, 1, 26, 25) + 1] = 12;  // beside the next cell, not under it
    EXPECT_EQ(move_local_player(), 166);
    EXPECT_EQ(layer_visible[3], 0);
    press(RIGHT);
    EXPECT_EQ(move_local_player(), 167);  // x = -6: column 11
    EXPECT_EQ(layer_visible[3], 1);
    press(LEFT);
    move_local_player();
    EXPECT_EQ(layer_visible[3], 0);
}

TEST_F(Movement, AMapBeyondItsLimitsMovesNothing) {
    world_map.width = 30;  // 30 x 25 cells would read past the collision grid
    press(LEFT);
    EXPECT_EQ(move_local_player(), 0);
    EXPECT_EQ(player(1).x, 0);
}

// Rows: walk_dir 1 to 8; columns: overlay 9 to 20 before; cells: after.
constexpr int OVERLAY_TABLE[8][12] = {
    {9, 9, 10, 11, 12, 13, 14, 17, 18, 19, 9, 9},
    {10, 11, 12, 13, 14, 15, 15, 15, 16, 17, 18, 19},
    {20, 9, 10, 13, 14, 15, 16, 17, 18, 18, 18, 19},
    {10, 11, 12, 12, 12, 13, 14, 15, 16, 17, 20, 9},
    {10, 11, 11, 11, 12, 13, 14, 15, 18, 19, 20, 9},
    {10, 11, 12, 13, 14, 14, 14, 15, 16, 17, 18, 9},
    {10, 11, 12, 13, 14, 15, 16, 17, 17, 17, 18, 19},
    {20, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20, 20},
};

TEST(FacingOverlay, StepTableFollowsTheTurningRules) {
    for (int dir = 1; dir <= 8; dir++)
        for (int o = 9; o <= 20; o++)
            EXPECT_EQ(overlay_turn(dir, o), OVERLAY_TABLE[dir - 1][o - 9]) << "dir " << dir << " overlay " << o;
    EXPECT_EQ(overlay_turn(0, 13), 13);
    EXPECT_EQ(overlay_turn(9, 13), 13);
}

std::vector<int> turns(int dir, int from) {
    std::vector<int> path;
    for (int o = from, i = 0; i < 20; i++) {
        int next = overlay_turn(dir, o);
        if (next == o)
            break;
        path.push_back(o = next);
    }
    return path;
}

TEST(FacingOverlay, TurningPaths) {
    struct Case { int dir, from; std::vector<int> path; } cases[] = {
        {DIR_LEFT_DOWN, 9, {10, 11, 12, 13, 14, 15, 16, 17}},  // clockwise, not through 20
        {DIR_LEFT_DOWN, 10, {11, 12, 13, 14, 15, 16, 17}},
        {DIR_UP, 19, {9}},                                    // 20 is skipped
        {DIR_UP, 16, {17, 18, 19, 9}},
        {DIR_DOWN, 9, {10, 11, 12, 13, 14, 15}},
        {DIR_RIGHT, 20, {9, 10, 11, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(turns(c.dir, c.from), c.path) << "dir " << c.dir << " from " << c.from;
}

TEST(FacingOverlay, DrawsTheTurnedItemOverTheWorldThroughItsMask) {
    TestArt art;
    movement_reset();  // overlay 9, walking down
    clear_to_color(back_buffer, tile_colour(4));
    draw_facing_overlay();
    EXPECT_EQ(facing_overlay, 10);
    EXPECT_EQ(pixel(overlay_marker_x(10) + 2, 475), overlay_colour());
    EXPECT_EQ(pixel(overlay_marker_x(9) + 2, 475), tile_colour(4));
    EXPECT_EQ(pixel(320, 240), tile_colour(4));  // the mask shows the world
    for (int i = 0; i < 10; i++)
        draw_facing_overlay();
    EXPECT_EQ(facing_overlay, 15);  // reached, and it stays
}

}  // namespace
