// The real game binary under a private Xvfb, driven with xdotool and seen
// through screenshots: title fades, the standing player, scrolling and the
// border, the console panel, and the start-up failures.
#include "tests/e2e/game_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(GameE2E, TitleFadesInFromWhiteAndBackOut) {
    auto game = start();
    LiveScreen live(xvfb_->framebuffer_path());
    ASSERT_TRUE(live.valid());
    // The title is solid blue: lit toward white at level L it reads (L, L, 255).
    std::vector<int> levels;
    bool played = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end && game->process().running()) {
        Rgb c = live.at(200, 300);
        if (c.b >= 240 && std::abs(c.r - c.g) <= 12) {
            if (levels.empty() || levels.back() != c.r)
                levels.push_back(c.r);
        } else if (!levels.empty() && near(c, FIXTURE_GROUND_COLOUR)) {
            played = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(played) << "the frame loop never drew the map; output: " << game->output();
    ASSERT_FALSE(levels.empty());
    size_t darkest = 0;
    for (size_t i = 0; i < levels.size(); i++)
        if (levels[i] < levels[darkest])
            darkest = i;
    EXPECT_LE(levels[darkest], 40) << "the title never showed near full strength";
    // In: from white down to the darkest level; out: back up toward white.
    for (size_t i = 1; i <= darkest; i++)
        EXPECT_LT(levels[i], levels[i - 1]) << "fade-in step " << i;
    for (size_t i = darkest + 1; i < levels.size(); i++)
        EXPECT_GT(levels[i], levels[i - 1]) << "fade-out step " << i;
    EXPECT_GE(darkest, 4u) << "too few fade-in steps were seen";
    EXPECT_GE(levels.size() - darkest, 5u) << "too few fade-out steps were seen";
    EXPECT_GE(levels.back(), 200);
}

TEST_F(GameE2E, PlayerStandsAtTheCentreOfTheDefaultMap) {
    auto game = start();
    ASSERT_EQ(reach_play(*game), "");
    sleep_ms(500);  // the overlay has turned to face down (item 15)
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
    ASSERT_TRUE(hold_key(display(), "Left", 300));
    sleep_ms(200);
    Screenshot after = shot();
    const int strip = left_strip(after, 100);
    EXPECT_GT(strip, 0);
    EXPECT_EQ((strip + 32) % 6, 0) << "strip " << strip << " is no whole number of 6-pixel steps";
    EXPECT_TRUE(near(after.at(strip + 1, 34), FIXTURE_MARKER_COLOUR)) << "column 0 not at " << strip;

    // Column 0 is the border: the player stops in column 1 at x = 318.
    ASSERT_TRUE(hold_key(display(), "Left", 2500));
    sleep_ms(200);
    EXPECT_EQ(left_strip(shot(), 100), 318 - 32);

    ASSERT_TRUE(hold_key(display(), "Right", 400));
    sleep_ms(200);
    EXPECT_LT(left_strip(shot(), 100), 318 - 32);
}

TEST_F(GameE2E, KeypadMinusShowsTheConsoleWithTheGreeting) {
    auto game = start();
    ASSERT_EQ(reach_play(*game), "");
    EXPECT_TRUE(is_ground(shot().at(280, 5)));
    const Rgb bright{0, 255, 0};
    auto bright_in_line = [&](const Screenshot& s, int line) {
        int count = 0;
        for (int y = 22 + 10 * line; y < 30 + 10 * line; y++)
            for (int x = 292; x < 560; x++)
                count += near(s.at(x, y), bright, 8);
        return count;
    };
    // A press toggles the panel in every frame it is seen: a hold of 45 ms
    // is seen in one or two frames, one of 78 ms in two or three, so press
    // with both until the panel shows.
    Screenshot s;
    for (int press = 0; press < 8; press++) {
        ASSERT_TRUE(hold_key(display(), "KP_Subtract", press % 2 == 0 ? 45 : 78));
        sleep_ms(150);
        s = shot();
        if (near(s.at(280, 5), FIXTURE_CONSOLE_COLOUR))
            break;
    }
    ASSERT_TRUE(near(s.at(280, 5), FIXTURE_CONSOLE_COLOUR)) << "the console panel never showed";
    EXPECT_GT(bright_in_line(s, 0), 30) << "no greeting on line 0";
    EXPECT_GT(bright_in_line(s, 1), 30) << "no version line on line 1";
    EXPECT_EQ(bright_in_line(s, 2), 0);

    // Keypad * prints the position into the next lines.
    ASSERT_TRUE(hold_key(display(), "KP_Multiply", 45));
    sleep_ms(150);
    Screenshot printed = shot();
    EXPECT_TRUE(near(printed.at(280, 5), FIXTURE_CONSOLE_COLOUR));
    EXPECT_GT(bright_in_line(printed, 2), 30) << "no position line";
    EXPECT_GT(bright_in_line(printed, 3), 30) << "no position line";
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
