// The local player's movement step and the facing overlay.
#include "game/frame_state.h"
#include "game/local_player.h"
#include "game/program.h"
#include "game/renderer.h"
#include "tests/game/test_art.h"
#include "world/cell_index.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Keys = MoveKeys;

// MoveKeys is filled by position, in the order left, right, up, down; the braced key sets in the
// tables below rely on it too.
constexpr Keys NONE{}, LEFT{true, false, false, false}, RIGHT{false, true, false, false},
    UP{false, false, true, false}, DOWN{false, false, false, true};

// One walker on a world of its own, both at their start values; player 1
// stands where the game puts it, facing right.
struct Walk {
    World world;
    Movement walker;
    Walk() {
        // Position (0, 1) is cell 166, column 10 of row 6 (10 + 6 * 26). The cell numbers in the
        // wall and layer tests below are worked out from this start.
        place(0, 1);
        me().facing = DIR_RIGHT;
        me().frame = FRAME_STAND;
        me().active = 1;
    }
    // Looked up through walker.player on each call, so the checks read the same record that
    // move_player changes.
    PlayerRecord& me() { return world_player(world, walker.player); }
    // x and y grow as the player walks left and up: a step left adds 6 to x, and a larger x means
    // a lower column.
    void place(int16_t x, int16_t y) {
        me().x = x;
        me().y = y;
    }
    // Cells are stored row by row, 26 to a row, as in the cell_index calls. The block comes on top
    // of the border a fresh world already has.
    void block(int c, int r) { world.collision_grid[c + r * 26] = 1; }
    // Returns the index of the cell the player stands in after the step, or 0 when the map is
    // refused.
    int step(Keys keys) { return move_player(walker, world, keys); }
};

// Opposite keys do not cancel out: left wins over right and up over down. Only a horizontal key
// changes facing, while walk_dir follows all eight directions.
TEST(Movement, StepsAndDirectionsPerKeyCombination) {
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
        Walk walk;
        walk.place(100, 101);  // well inside the map
        // Differs from the facing, so the case without keys shows that walk_dir is kept and not
        // set again from the facing.
        walk.walker.walk_dir = DIR_DOWN;
        int cell = walk.step(c.keys);
        EXPECT_EQ(walk.me().x, 100 + c.dx) << c.name;
        EXPECT_EQ(walk.me().y, 101 + c.dy) << c.name;
        EXPECT_EQ(walk.me().facing, c.facing) << c.name;
        EXPECT_EQ(walk.walker.walk_dir, c.dir) << c.name;
        EXPECT_EQ(cell, cell_index(walk.me().x, walk.me().y, 26, 25)) << c.name;
    }
}

// The frame moves on only in a step that finds the counter at 5, going 3, 4, 5, 6 and back to 3.
// Standing gives frame 2 at once, and walking out of frame 2 gives 3 whatever the counter is, so
// {2, 5} ends at 3 and not 4.
TEST(Movement, WalkFrameTable) {
    struct Case { bool walking; int frame_before, counter, frame_after; } cases[] = {
        {false, 2, 0, 2}, {false, 4, 5, 2}, {false, 6, 3, 2},
        {true, 2, 0, 3},  {true, 2, 3, 3},  {true, 2, 5, 3},
        {true, 3, 5, 4},  {true, 4, 5, 5},  {true, 5, 5, 6}, {true, 6, 5, 3},
        {true, 3, 0, 3},  {true, 4, 2, 4},  {true, 5, 4, 5}, {true, 6, 1, 6},
    };
    const Keys walks[] = {LEFT, RIGHT, UP, DOWN, {true, false, true, false}, {false, true, false, true}};
    for (const Case& c : cases) {
        // A walking row runs with six key sets, because the animation must not depend on the
        // direction; a standing row has just the empty one.
        for (Keys k : c.walking ? std::vector<Keys>(std::begin(walks), std::end(walks)) : std::vector<Keys>{NONE}) {
            Walk walk;
            walk.place(100, 101);
            walk.me().frame = static_cast<int16_t>(c.frame_before);
            walk.walker.anim_counter = c.counter;
            walk.step(k);
            EXPECT_EQ(walk.me().frame, c.frame_after)
                << "frame " << c.frame_before << " counter " << c.counter << " keys "
                << k.left << k.right << k.up << k.down;
            // The counter runs from 0 to 5 and round again whether the player walks or stands.
            EXPECT_EQ(walk.walker.anim_counter, c.counter == 5 ? 0 : c.counter + 1);
        }
    }
}

TEST(Movement, WalkingShowsFrameThreeAtOnceThenEverySixthFrame) {
    Walk walk;
    walk.place(100, 101);
    std::vector<int> frames;
    for (int i = 0; i < 20; i++) {
        walk.step(RIGHT);
        frames.push_back(walk.me().frame);
    }
    // Counter 0 first: it reaches 5 in the sixth frame, and so on.
    const std::vector<int> expected = {3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6};
    EXPECT_EQ(frames, expected);
    walk.step(NONE);
    EXPECT_EQ(walk.me().frame, FRAME_STAND);
}

// The wall is tested at the position after the step, and a blocked step gives back both
// coordinates. From (30, 31), left and up would end at (36, 37) in column 9, row 5; with that cell
// blocked neither axis moves, yet walk_dir and the frame change as in a free step.
TEST(Movement, BlockedMovesAreUndoneWholeButStillAnimateAndTurn) {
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
        Walk walk;
        walk.place(c.x, c.y);
        for (Cell b : c.blocked)
            walk.block(b.c, b.r);
        walk.step(c.keys);
        EXPECT_EQ(walk.me().x, c.end_x) << c.name;
        EXPECT_EQ(walk.me().y, c.end_y) << c.name;
        EXPECT_EQ(walk.walker.walk_dir, c.dir) << c.name;
        EXPECT_EQ(walk.me().frame, FRAME_WALK_FIRST) << c.name;
    }
}

TEST(Movement, TheDefaultBorderStopsThePlayer) {
    Walk walk;
    // Walking left from the start reaches column 1 and no further.
    for (int i = 0; i < 200; i++)
        walk.step(LEFT);
    // The remainder by 26 is the column and the quotient the row, so the 1 here is the column next
    // to the border.
    EXPECT_EQ(cell_index(walk.me().x, walk.me().y, 26, 25) % 26, 1);
    // Goes on from column 1, where the walk to the left ended, so this climb runs along the left
    // border.
    for (int i = 0; i < 200; i++)
        walk.step(UP);
    EXPECT_EQ(cell_index(walk.me().x, walk.me().y, 26, 25) / 26, 1);
}

// Each step sets the layer 4 flag anew from the cell the player ends in. The second tile is in
// cell 168, one past the 167 that the step right enters, so a lookup one column off would fail
// here.
TEST(Movement, LayerFourHidesUnderALayerTwoTile) {
    Walk walk;
    world_layer(walk.world, 2)[cell_index(0, 1, 26, 25)] = 12;
    world_layer(walk.world, 2)[cell_index(-6, 1, 26, 25) + 1] = 12;  // beside the next cell, not under it
    EXPECT_EQ(walk.step(NONE), 166);
    EXPECT_EQ(walk.world.layer_visible[3], 0);
    EXPECT_EQ(walk.step(RIGHT), 167);  // x = -6: column 11
    EXPECT_EQ(walk.world.layer_visible[3], 1);
    walk.step(LEFT);
    EXPECT_EQ(walk.world.layer_visible[3], 0);
}

// The collision grid has 26 cells to a row; 30 x 25 would be 750 cells against 26 x 25 = 650.
TEST(Movement, AMapBeyondItsLimitsMovesNothing) {
    Walk walk;
    walk.world.map.width = 30;  // 30 x 25 cells would read past the collision grid
    EXPECT_EQ(walk.step(LEFT), 0);
    EXPECT_EQ(walk.me().x, 0);
}

// Position and facing are kept per player in the world, walk_dir and the counter per Movement. The
// second walker takes two steps, so x goes from 200 to 188 and its counter to 2, while the first
// stays at one step.
TEST(Movement, TwoWalkersOfOneWorldMoveTheirOwnPlayers) {
    Walk walk;
    Movement second;
    second.player = 3;
    world_player(walk.world, 3).x = 200;
    world_player(walk.world, 3).y = 101;
    world_player(walk.world, 3).frame = FRAME_STAND;
    walk.step(LEFT);
    move_player(second, walk.world, RIGHT);
    move_player(second, walk.world, RIGHT);
    EXPECT_EQ(walk.me().x, 6);
    EXPECT_EQ(walk.walker.walk_dir, DIR_LEFT);
    EXPECT_EQ(walk.walker.anim_counter, 1);
    EXPECT_EQ(world_player(walk.world, 3).x, 188);
    EXPECT_EQ(world_player(walk.world, 3).facing, DIR_RIGHT);
    EXPECT_EQ(second.walk_dir, DIR_RIGHT);
    EXPECT_EQ(second.anim_counter, 2);
}

// The Allegro side: the arrow keys of key[] move player 1 of the program's
// world through the local walker, one step after the other.
TEST(LocalPlayer, FollowsTheArrowKeysOfTheKeyArray) {
    headless_allegro(16);
    world_reset();
    movement_reset();
    player(1).x = 100;
    player(1).y = 101;
    player(1).frame = FRAME_STAND;
    struct Step {
        int key_code;
        int dx, dy, dir;
    } steps[] = {
        {KEY_LEFT, 6, 0, DIR_LEFT}, {KEY_RIGHT, -6, 0, DIR_RIGHT}, {KEY_UP, 0, 6, DIR_UP}, {KEY_DOWN, 0, -6, DIR_DOWN},
        {KEY_SPACE, 0, 0, DIR_DOWN},
    };
    // Follows the walker's counter from its reset value 0 up to 5 over the five steps. A sixth
    // entry in the table would find the counter wrapped to 0 and no longer match.
    int counter = 0;
    for (const Step& s : steps) {
        // key[] is volatile, hence the cast. Clearing it each time leaves one key down per step;
        // with the previous key still held, left would win over right.
        std::memset(const_cast<char*>(key), 0, KEY_MAX);
        key[s.key_code] = 1;
        // Taken before the move, as the steps build on one another. For the same reason the space
        // bar, which is no movement key, must still find DIR_DOWN from the step before it.
        const int16_t x = player(1).x, y = player(1).y;
        const int cell = move_local_player();
        EXPECT_EQ(player(1).x, x + s.dx) << s.key_code;
        EXPECT_EQ(player(1).y, y + s.dy) << s.key_code;
        EXPECT_EQ(walk_dir, s.dir) << s.key_code;
        EXPECT_EQ(anim_counter, ++counter) << s.key_code;
        EXPECT_EQ(cell, cell_index(player(1).x, player(1).y, 26, 25)) << s.key_code;
    }
    // key[] is shared by the whole program, so a key left down would still be held in later tests.
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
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

// Where a cell equals its column's overlay, the turn has arrived: 9 for direction 1, 15 for
// direction 2, 18 for direction 3, 12 for direction 4.
TEST(FacingOverlay, StepTableFollowsTheTurningRules) {
    for (int dir = 1; dir <= 8; dir++)
        for (int o = 9; o <= 20; o++)
            EXPECT_EQ(overlay_turn(dir, o), OVERLAY_TABLE[dir - 1][o - 9]) << "dir " << dir << " overlay " << o;
    // A direction outside 1 to 8 leaves the overlay as it is.
    EXPECT_EQ(overlay_turn(0, 13), 13);
    EXPECT_EQ(overlay_turn(9, 13), 13);
}

// Applies overlay_turn until it returns its own input and lists the values passed through, without
// the starting one. There are 12 overlay values, so the limit of 20 is never met by a turn that
// settles; one that circled would give a wrong path instead of an endless loop.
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

// The turn does not always take the shorter way: left-down from 9 climbs eight steps to 17, though
// 20, 19, 18, 17 would be four.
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
    // A known colour under the overlay, so that a pixel the mask leaves out can be told from one
    // that was drawn.
    clear_to_color(back_buffer, tile_colour(4));
    draw_facing_overlay();
    EXPECT_EQ(facing_overlay, 10);
    EXPECT_EQ(pixel(overlay_marker_x(10) + 2, 475), overlay_colour());
    // The overlay turns before it is drawn: the first call already shows item 10, and nothing
    // appears at the place of item 9.
    EXPECT_EQ(pixel(overlay_marker_x(9) + 2, 475), tile_colour(4));
    EXPECT_EQ(pixel(320, 240), tile_colour(4));  // the mask shows the world
    // Five of these calls take the overlay from 10 to 15, the goal for walking down; the other
    // five must not move it.
    for (int i = 0; i < 10; i++)
        draw_facing_overlay();
    EXPECT_EQ(facing_overlay, 15);  // reached, and it stays
}

}  // namespace
