// Frame steps without a display: the play keys, once per press, and one
// whole drawn frame.
#include "game/console.h"
#include "game/frame_pacing.h"
#include "game/frame_state.h"
#include "game/game_setup.h"
#include "game/local_player.h"
#include "game/renderer.h"
#include "shell/frame_loop.h"
#include "tests/game/test_art.h"
#include "tests/ui/scripted_input.h"
#include "world/cell_index.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        release_everything();
        world_reset();
        game_setup();
        console_visible = 0;
    }
    void TearDown() override { release_everything(); }
    static std::string line(int n) {
        char text[CONSOLE_LINE_SIZE];
        console_line(n, text, sizeof text);
        return text;
    }
    TestArt art;
};

TEST_F(Frame, ConsoleKeyTogglesOncePerPressHoweverLongItIsHeld) {
    struct Case {
        const char* name;
        int presses;
        int frames_held;  // each press; 0: pressed and released before the frame looks
        int visible_after;
    } cases[] = {
        {"no press", 0, 0, 0},
        {"a 1 ms tap", 1, 0, 1},
        {"held for one frame", 1, 1, 1},
        {"held for six frames", 1, 6, 1},
        {"two taps within one frame", 2, 0, 0},
        {"three presses of two frames", 3, 2, 1},
    };
    for (const Case& c : cases) {
        console_visible = 0;
        for (int p = 0; p < c.presses; p++) {
            press_key(KEY_MINUS_PAD);
            for (int f = 0; f < c.frames_held; f++)
                console_key_step();
            release_key(KEY_MINUS_PAD);
        }
        console_key_step();
        console_key_step();
        EXPECT_EQ(console_visible, c.visible_after) << c.name;
    }
}

TEST_F(Frame, PositionKeyPrintsTwoLinesPerPress) {
    player(1).x = -42;
    player(1).y = 13;
    position_key_step();
    EXPECT_EQ(console_count, 2);
    press_key(KEY_ASTERISK);  // held over two frames: one print
    position_key_step();
    position_key_step();
    EXPECT_EQ(console_count, 4);
    release_key(KEY_ASTERISK);
    tap_key(KEY_ASTERISK);  // two taps before a frame looks: two prints
    tap_key(KEY_ASTERISK);
    position_key_step();
    EXPECT_EQ(console_count, 8);
    EXPECT_EQ(line(2), "X position: -42");
    EXPECT_EQ(line(3), "Y position: 13");
    EXPECT_EQ(line(7), "Y position: 13");
}

TEST_F(Frame, OneFrameMovesDrawsAndShowsThePanel) {
    world_map.layer1.fill(1);
    world_layer(4).fill(2);
    world_layer(2)[cell_index(-6, 1, 26, 25)] = 3;  // under the player after one step right
    key[KEY_RIGHT] = 1;
    press_key(KEY_MINUS_PAD);
    draw_frame();
    EXPECT_EQ(player(1).x, -6);
    EXPECT_EQ(player(1).frame, FRAME_WALK_FIRST);
    EXPECT_EQ(console_visible, 1);
    // Layer 4 is hidden under the layer-2 tile, so layer 1 shows elsewhere.
    EXPECT_EQ(layer_visible[3], 0);
    EXPECT_EQ(pixel(100, 300), tile_colour(1));
    EXPECT_EQ(pixel(304, 190), frame_left_colour(FRAME_WALK_FIRST));
    EXPECT_EQ(pixel(271, 0), console_back_colour());
    EXPECT_EQ(pixel(overlay_marker_x(10) + 1, 475), overlay_colour());

    // Stepping back off the tile shows layer 4 again in the next frame; the
    // flags of the other layers are put back to 1 every frame.
    key[KEY_RIGHT] = 0;
    key[KEY_LEFT] = 1;
    release_key(KEY_MINUS_PAD);
    layer_visible = {0, 0, 0, 0, 0, 0};
    draw_frame();
    EXPECT_EQ(layer_visible, (LayerFlags{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(pixel(100, 300), tile_colour(2));
}

TEST(FrameWait, SleepsInOneGoOnlyWhileTheFlagIsSurelyNotDue) {
    struct Case { int since_ms, sleep_ms; } cases[] = {
        {0, FRAME_PERIOD_MS - FRAME_WAKE_EARLY_MS},
        {10, FRAME_PERIOD_MS - FRAME_WAKE_EARLY_MS - 10},
        {FRAME_PERIOD_MS - FRAME_WAKE_EARLY_MS - 1, 1},
        {FRAME_PERIOD_MS - FRAME_WAKE_EARLY_MS, 0},  // from here on the wait sleeps until woken
        {FRAME_PERIOD_MS, 0},
        {500, 0},   // a long frame: the flag is already up or due
        {-1, 0},    // the last rise was not seen
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_sleep_ahead_ms(c.since_ms), c.sleep_ms) << "since " << c.since_ms;
}

}  // namespace
