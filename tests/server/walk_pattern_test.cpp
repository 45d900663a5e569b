// Scripted walks and the movement step they drive, without Allegro: this
// test links no Allegro at all.
#include "tools/bot/walk_pattern.h"
#include "world/cell_index.h"
#include "world/item_numbers.h"
#include "world/movement.h"
#include "world/start_values.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses walk patterns into keys held per frame, then drives the movement step with them on a
// default world. The parsing tests ask for the keys at given frame numbers and check that refused
// text leaves the output alone. The map tests replay a pattern through a fixture that owns both
// the world and the walker, then look at position, cell and stance. Tests share only constants and
// helpers; each builds its own pattern and walk.
bool same(const MoveKeys& a, const MoveKeys& b) {
    return a.left == b.left && a.right == b.right && a.up == b.up && a.down == b.down;
}

// The values follow the field order left, right, up, down; a reordered MoveKeys would turn these
// into other keys without a compile error.
constexpr MoveKeys NONE{}, LEFT{true, false, false, false}, RIGHT{false, true, false, false},
    DOWN{false, false, false, true}, RIGHT_UP{false, true, true, false};

TEST(WalkPattern, StepsHoldTheirKeysForTheirFrames) {
    WalkPattern w;
    std::string message;
    ASSERT_TRUE(parse_walk_pattern("R2,S1,RU3,D1", &w, &message)) << message;
    EXPECT_EQ(w.count, 4);
    EXPECT_EQ(w.total_frames, 7);
    // R2 holds frames 0 and 1, S1 leaves frame 2 without a key, RU3 holds 3 to 5 and D1 frame 6.
    // That is 2 + 1 + 3 + 1 = 7 frames, so frames 7 and 8 have no key.
    const MoveKeys expected[] = {RIGHT, RIGHT, NONE, RIGHT_UP, RIGHT_UP, RIGHT_UP, DOWN, NONE, NONE};
    for (int f = 0; f < 9; f++)
        EXPECT_TRUE(same(walk_keys_at(w, f), expected[f])) << "frame " << f;
    EXPECT_FALSE(walk_finished(w, 6));
    EXPECT_TRUE(walk_finished(w, 7));
    EXPECT_TRUE(same(walk_keys_at(w, -1), NONE));
}

TEST(WalkPattern, NamedWalksAndBadPatterns) {
    WalkPattern w;
    std::string message;
    ASSERT_TRUE(parse_walk_pattern("square", &w, &message));
    EXPECT_EQ(w.count, 4);
    EXPECT_EQ(w.total_frames, 96);
    // 100000 frames is the longest step accepted, as R100001 is refused below. Frames count from
    // 0, so 99999 is its last.
    ASSERT_TRUE(parse_walk_pattern("L100000", &w, &message));
    EXPECT_TRUE(same(walk_keys_at(w, 99999), LEFT));

    std::string too_long;
    // Goes one step over the limit: at 64 steps, i runs from 0 to 64 and joins 65.
    for (int i = 0; i <= WALK_MAX_STEPS; i++)
        too_long += i == 0 ? "R1" : ",R1";
    struct Case {
        std::string text;
        const char* message_part;
    } bad[] = {
        {"", "walk step ''"},          {"R", "walk step 'R'"},      {"R0", "walk step 'R0'"},
        {"R100001", "'R100001'"},      {"R5,", "walk step ''"},     {"Q5", "'Q5'"},
        {"r5", "'r5'"},                {"R-5", "'R-5'"},            {"R5 ,L5", "'R5 '"},
        {too_long, "at most 64 steps"}, {"squares", "'squares'"},
    };
    for (const Case& c : bad) {
        WalkPattern untouched{};
        // A marker: a parser that stored its count before finding the mistake would change it.
        untouched.count = 99;
        message.clear();
        EXPECT_FALSE(parse_walk_pattern(c.text.c_str(), &untouched, &message)) << c.text;
        EXPECT_EQ(untouched.count, 99) << c.text;
        EXPECT_NE(message.find(c.message_part), std::string::npos) << c.text << ": " << message;
    }
}

// A bot's walker on a world of its own at the start values, moved by the
// game's own movement step.
struct DefaultMapWalk {
    World world;
    Movement walker;
    // Runs once world and walker are built, because me() looks up the record in the world by the
    // walker's player number.
    DefaultMapWalk() { put_at_start(me(), 1); }
    PlayerRecord& me() { return world_player(world, walker.player); }
    int step(const WalkPattern& w, int64_t frame) { return move_player(walker, world, walk_keys_at(w, frame)); }
    // Leaves out frame `to`, so replays can be joined: 0 to 48 and then 48 to 106 plays each frame
    // once.
    void replay(const WalkPattern& w, int64_t from, int64_t to) {
        for (int64_t f = from; f < to; f++)
            step(w, f);
    }
};

TEST(WalkOnDefaultMap, ASquareComesBackToItsStart) {
    DefaultMapWalk walk;
    WalkPattern w;
    std::string message;
    ASSERT_TRUE(parse_walk_pattern("square", &w, &message));
    walk.replay(w, 0, w.total_frames / 2);
    // Half of 96 frames is 48: 24 along each axis at 6 units a frame, 144 units. Walking right
    // lowers x, hence -144, and y goes from 1 to -143.
    EXPECT_EQ(walk.me().x, -24 * 6);
    EXPECT_EQ(walk.me().y, 1 - 24 * 6);
    walk.replay(w, w.total_frames / 2, w.total_frames + 10);
    EXPECT_EQ(walk.me().x, 0);
    EXPECT_EQ(walk.me().y, 1);
    EXPECT_EQ(walk.me().frame, FRAME_STAND);
    EXPECT_EQ(walk.me().facing, DIR_LEFT);
}

TEST(WalkOnDefaultMap, TheBorderStopsALongWalkInEveryDirection) {
    const char* walks[] = {"L2000", "R2000", "U2000", "D2000", "LU2000", "RD2000"};
    for (const char* text : walks) {
        DefaultMapWalk walk;
        WalkPattern w;
        std::string message;
        ASSERT_TRUE(parse_walk_pattern(text, &w, &message));
        for (int64_t f = 0; f < w.total_frames; f++) {
            const int cell = walk.step(w, f);
            ASSERT_EQ(walk.world.collision_grid[cell], 0) << text << " frame " << f;
        }
        // Pressed against the wall: one more step would enter a blocked cell.
        const int16_t x = walk.me().x, y = walk.me().y;
        // The pattern is a single step, so frame 0 holds the same keys as the frames before and
        // pushes at the wall once more.
        walk.step(w, 0);
        EXPECT_EQ(walk.me().x, x) << text;
        EXPECT_EQ(walk.me().y, y) << text;
        // A walker that never moved would pass the checks above as well.
        EXPECT_FALSE(x == 0 && y == 1) << text << " never left the start";
    }
}

TEST(WalkOnDefaultMap, ABlockedCellStopsTheBotWhereTheGameStopsIt) {
    DefaultMapWalk walk;
    // A wall one cell right of the start cell (column 11, row 6).
    walk.world.collision_grid[11 + 6 * DEFAULT_MAP_WIDTH] = 1;
    WalkPattern w;
    std::string message;
    ASSERT_TRUE(parse_walk_pattern("R30", &w, &message));
    walk.replay(w, 0, w.total_frames);
    // Column 10 runs from x = 0 down to x = -1 ... -31 being column 11.
    EXPECT_EQ(cell_index(walk.me().x, walk.me().y, DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT), 10 + 6 * DEFAULT_MAP_WIDTH);
    // The first step of 6 units would already reach x = -6, in column 11, so the walker must not
    // move at all.
    EXPECT_EQ(walk.me().x, 0);
}

}  // namespace
