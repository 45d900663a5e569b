// The real game binary under a private Xvfb, driven with xdotool and seen
// through screenshots: the standing player, scrolling and the border, the
// console panel, quitting on a signal, and the start-up failures.
#include "tests/e2e/game_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(GameE2E, PlayerStandsAtTheCentreOfTheDefaultMap) {
    auto game = start();
    ASSERT_EQ(reach_play(*game), "");
    ASSERT_TRUE(frames_pass(*game, 8));  // the overlay has turned to face down (item 15)
    Screenshot s = shot();
    ASSERT_TRUE(s.valid());
    for (auto [x, y] : {std::pair{304, 176}, {335, 176}, {304, 207}, {335, 207}, {320, 190}})
        EXPECT_TRUE(near(s.at(x, y), FIXTURE_STAND_COLOUR)) << "player pixel " << x << "," << y;
    for (auto [x, y] : {std::pair{303, 190}, {336, 190}, {320, 175}, {320, 208}})
        EXPECT_TRUE(is_ground(s.at(x, y))) << "beside the player " << x << "," << y;
    // Row 0 of the map starts at screen y 1; above it the buffer stays cleared.
    EXPECT_TRUE(near(s.at(100, 0), Rgb{0, 0, 0}, 4));
    EXPECT_TRUE(near(s.at(33, 34), FIXTURE_MARKER_COLOUR));
    EXPECT_TRUE(near(s.at(fixture_overlay_marker_x(15) + 4, FIXTURE_OVERLAY_MARKER_Y + 4), FIXTURE_MARKER_COLOUR));
    EXPECT_TRUE(is_ground(s.at(fixture_overlay_marker_x(9) + 4, FIXTURE_OVERLAY_MARKER_Y + 4)));
    // Windowed 15-bit worked at once: no fallback message.
    EXPECT_EQ(game->output().find("mode failed"), std::string::npos) << game->output();
}

TEST_F(GameE2E, ArrowKeysScrollTheMapUntilTheBorder) {
    auto game = start();
    ASSERT_EQ(reach_play(*game), "");
    Screenshot before = shot();
    EXPECT_EQ(left_strip(before, 100), 0);

    // Walking left moves the map right: column 0 comes into view at x - 32
    // and the cleared screen shows to its left.
    ASSERT_TRUE(walk_until(*game, "Left", 300, [](const Screenshot& s) { return left_strip(s, 100) > 0; }));
    Screenshot after = shot();
    const int strip = left_strip(after, 100);
    EXPECT_GT(strip, 0);
    EXPECT_EQ((strip + 32) % 6, 0) << "strip " << strip << " is no whole number of 6-pixel steps";
    EXPECT_TRUE(near(after.at(strip + 1, 34), FIXTURE_MARKER_COLOUR)) << "column 0 not at " << strip;

    // Column 0 is the border: the player stops in column 1 at x = 318. A
    // slow machine runs fewer frames in a hold: hold until the map reaches
    // it, then once more to see that it stays.
    const int border = 318 - 32;
    auto strip_is = [](int want) { return [want](const Screenshot& s) { return left_strip(s, 100) == want; }; };
    EXPECT_TRUE(walk_until(*game, "Left", 600, strip_is(border), 15)) << "strip " << left_strip(shot(), 100);
    ASSERT_TRUE(hold_key(display(), "Left", 300));
    ASSERT_TRUE(frames_pass(*game, 5));
    EXPECT_EQ(left_strip(shot(), 100), border) << "the player walked through the border";

    EXPECT_TRUE(walk_until(*game, "Right", 400, [&](const Screenshot& s) { return left_strip(s, 100) < border; }));
}

TEST_F(GameE2E, KeypadMinusShowsTheConsoleWithTheGreeting) {
    auto game = start();
    ASSERT_EQ(reach_play(*game), "");
    EXPECT_TRUE(is_ground(shot().at(280, 5)));
    ASSERT_TRUE(show_console(*game)) << "the console panel never showed";
    Screenshot s = shot();
    EXPECT_EQ(console_line_mismatches(s, 0, "Welcome to Pelmira"), 0);
    EXPECT_EQ(console_line_mismatches(s, 1, "-version alpha1"), 0);
    EXPECT_EQ(console_line_mismatches(s, 2, ""), 0);

    // One press of keypad * prints the position into the next two lines, once.
    ASSERT_TRUE(hold_key(display(), "KP_Multiply", 45));
    EXPECT_TRUE(wait_until([&] { return console_line_mismatches(shot(), 3, "Y position: 1") == 0; },
                           [&] { return game->process().running(); }, 3000));
    ASSERT_TRUE(frames_pass(*game, 5));
    Screenshot printed = shot();
    EXPECT_TRUE(near(printed.at(280, 5), FIXTURE_CONSOLE_COLOUR));
    EXPECT_EQ(console_line_mismatches(printed, 2, "X position: 0"), 0);
    EXPECT_EQ(console_line_mismatches(printed, 3, "Y position: 1"), 0);
}

TEST_F(GameE2E, TerminationSignalQuitsThroughTheNormalShutdown) {
    auto game = start();
    ASSERT_EQ(reach_play(*game), "");
    game->process().send_signal(SIGTERM);
    EXPECT_EQ(game->process().wait(5000), 0) << "output: " << game->output();
}

TEST_F(GameE2E, MissingDataFileEndsWithItsMessage) {
    struct Case { std::vector<std::string> files; const char* message; } cases[] = {
        {{GLOBALS}, "Error loading tileset1 data file!"},
        {{}, "Error loading tileset1 data file!"},
        {{TILESET}, "Error loading global data file!"},
    };
    for (const Case& c : cases) {
        auto game = start(c.files);
        EXPECT_EQ(game->process().wait(15000), 1) << c.message;
        EXPECT_NE(game->output().find(c.message), std::string::npos) << "output: " << game->output();
    }
}

TEST_F(GameE2E, NoDisplayEndsWithAMessageNotACrash) {
    GameSession game(PLM_GAME_BINARY, {TILESET, GLOBALS}, "");
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.process().wait(15000), 1);
    EXPECT_NE(game.output().find("Error initialising Allegro!"), std::string::npos) << "output: " << game.output();
}

}  // namespace
