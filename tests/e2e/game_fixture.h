// A gtest fixture for end-to-end tests of the game on the tests' own
// datafiles: a private Xvfb per test, the game started in a fresh run
// directory, the way through the start menu and the wait until the frame
// loop draws the map. Targets made
// with plm_game_e2e_test (tests/e2e/CMakeLists.txt) define PLM_GAME_BINARY
// and PLM_FIXTURE_DIR.
#pragma once

#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/fixture_colours.h"
#include "tests/e2e/font_text.h"
#include "tests/e2e/game_session.h"
#include "tests/e2e/present_log.h"
#include "tests/e2e/screen.h"
#include "tests/e2e/start_menu_driver.h"
#include "tests/e2e/wait_until.h"
#include "tests/e2e/x_input.h"
#include "tests/e2e/xvfb_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

inline const std::string TILESET = std::string(PLM_FIXTURE_DIR) + "/PLMdata.dat";
inline const std::string GLOBALS = std::string(PLM_FIXTURE_DIR) + "/PLMglobl.dat";

// Cell (c, r) of the map lies at (x + 32 (c - 1), y + 32 r); at the start
// position (0, 1) the ground markers sit at x = 32 k, y = 1 + 32 k.
inline bool is_ground(Rgb c) {
    return near(c, FIXTURE_GROUND_COLOUR) || near(c, FIXTURE_MARKER_COLOUR);
}

// Where the picture log samples every picture: the title's colour, the
// points frame_shown looks at for the main menu and the name entry, and two
// ground points.
inline const std::string E2E_PRESENT_POINTS =
    "200,300 50,50 51,51 52,52 190,150 189,149 188,148 "
    "100,100 101,101 102,102 450,220 449,219 448,218 500,100 100,300";

class GameE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (!x_tools_available(&missing))
            GTEST_SKIP() << missing << " is not installed; the end-to-end tests need Xvfb, xdotool and import";
        xvfb_ = std::make_unique<XvfbSession>();
        ASSERT_TRUE(xvfb_->ready()) << "Xvfb did not name a display";
    }

    // Starts the game with its picture log sampled at E2E_PRESENT_POINTS;
    // `args` go to its command line.
    std::unique_ptr<GameSession> start(const std::vector<std::string>& files = {TILESET, GLOBALS},
                                       const std::vector<std::string>& args = {}) {
        auto game = std::make_unique<GameSession>(PLM_GAME_BINARY, files, xvfb_->display(), E2E_PRESENT_POINTS, args);
        EXPECT_TRUE(game->started());
        return game;
    }

    // Waits (at most `timeout_ms`) until the frame loop has run `n` more
    // frames than when it was called (drawn, or kept unchanged): whatever the keys did before the
    // call has been drawn and shown by then, on a fast machine or a slow one.
    bool frames_pass(GameSession& game, int n = 3, int timeout_ms = 10000) {
        // A frame that shows what the screen shows already is recorded as kept.
        auto frames = [&] { return count_presented(game.present_log(), "frame") + count_presented(game.present_log(), "kept"); };
        const int target = frames() + n;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (frames() < target) {
            if (!game.process().running() || std::chrono::steady_clock::now() > end)
                return false;
            sleep_ms(10);
        }
        return true;
    }

    // Passes the start menu with `name`, waits (at most 15 s) until the
    // frame loop draws the ground and leaves the pointer parked over the
    // window, which has the keyboard focus. Returns "" or what went wrong.
    std::string reach_play(GameSession& game, const std::string& name = "") {
        window_ = find_game_window(xvfb_->display(), 10000);
        if (window_.empty())
            return "no window named Pelmira; output: " + game.output();
        LiveScreen live(xvfb_->framebuffer_path());
        const std::string menu = pass_start_menu(display(), live, game.process(), name);
        if (!menu.empty())
            return menu + "; output: " + game.output();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Green, not just white: white is also the colour of the fades.
        while (!near(live.at(100, 300), FIXTURE_GROUND_COLOUR) || !near(live.at(500, 100), FIXTURE_GROUND_COLOUR)) {
            if (!game.process().running())
                return "the game ended; output: " + game.output();
            if (std::chrono::steady_clock::now() > end)
                return "the map never showed; output: " + game.output();
            sleep_ms(20);
        }
        sleep_ms(300);
        if (!focus_window(xvfb_->display(), window_))
            return "xdotool could not focus the window";
        return move_pointer(display(), PARK_X, PARK_Y) ? "" : "xdotool could not move the pointer";
    }

    // Holds an arrow key for `hold_ms`, lets the frames it led to pass and
    // repeats (a few times) until `walked(shot())` holds: a busy machine may
    // let a hold go by unseen.
    template <typename Walked>
    bool walk_until(GameSession& game, const char* keysym, int hold_ms, Walked walked, int tries = 4) {
        return act_until([&] { return hold_key(display(), keysym, hold_ms) && frames_pass(game, 5); },
                         [&] { return walked(shot()); }, [&] { return game.process().running(); }, tries, 500);
    }

    // Shows the console panel: one press of keypad -, which switches it once,
    // and a wait for the panel.
    bool show_console(GameSession& game) {
        LiveScreen live(xvfb_->framebuffer_path());
        if (near(live.at(280, 5), FIXTURE_CONSOLE_COLOUR))
            return true;
        if (!hold_key(display(), "KP_Subtract", 25))
            return false;
        return wait_until([&] { return near(live.at(280, 5), FIXTURE_CONSOLE_COLOUR); },
                          [&] { return game.process().running(); }, 3000);
    }

    // Waits (at most `timeout_ms`, while `game` runs) until the frame shows,
    // or until it is gone.
    bool shows(GameSession& game, ScreenFrame frame, bool shown = true, int timeout_ms = 5000) {
        LiveScreen live(xvfb_->framebuffer_path());
        return wait_until([&] { return frame_shown(live, frame) == shown; },
                          [&] { return game.process().running(); }, timeout_ms);
    }

    // Waits (at most 5 s, while `game` runs) until the field text at `at`
    // reads `text`.
    bool field_reads(GameSession& game, ScreenPoint at, const std::string& text) {
        LiveScreen live(xvfb_->framebuffer_path());
        return wait_until(
            [&] { return text_mismatches(live, at.x, at.y, text, Rgb{255, 255, 255}, FIELD_CHARS) == 0; },
            [&] { return game.process().running(); }, 5000);
    }

    // Clicks and parks the pointer; `hold_ms` as click_at takes it.
    bool click(ScreenPoint at, int hold_ms = 50) {
        return click_at(display(), at.x, at.y, hold_ms) && move_pointer(display(), PARK_X, PARK_Y);
    }

    Screenshot shot() {
        Screenshot s = take_screenshot(xvfb_->display());
        EXPECT_TRUE(s.valid()) << "import gave no 640 x 480 picture";
        return s;
    }

    const std::string& display() const { return xvfb_->display(); }

    std::unique_ptr<XvfbSession> xvfb_;
    std::string window_;
};

// Pixels of console line n that differ from `text` in the panel's bright
// green (one line every 10 pixels from (292, 22)); 0 when exactly the text shows.
inline int console_line_mismatches(const Screenshot& s, int line, const std::string& text) {
    return text_mismatches(s, 292, 22 + 10 * line, text, Rgb{0, 255, 0}, 33, 8);
}

// Width of the cleared (black) strip at the left edge of row y.
inline int left_strip(const Screenshot& s, int y) {
    int x = 0;
    while (x < s.width && near(s.at(x, y), Rgb{0, 0, 0}, 4))
        x++;
    return x;
}
