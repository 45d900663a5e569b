// The game's dialogs on the real binary under a private Xvfb: the main
// menu's "Quit" after the title fades, a whole session through the name
// entry, the pause menu and the chat line, the chat line's other endings,
// and the window's close button in every state of the game.
#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/game_fixture.h"
#include "tests/e2e/wait_until.h"
#include "tests/e2e/window_close.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class DialogsE2E : public GameE2E {
protected:
    bool running(GameSession& game) { return game.process().running(); }

    // Presses a key once and waits for the dialog.
    bool open_with(GameSession& game, const char* keysym, ScreenFrame frame) {
        LiveScreen live(xvfb_->framebuffer_path());
        return act_until([&] { return hold_key(display(), keysym, 60); }, [&] { return frame_shown(live, frame); },
                         [&] { return running(game); }, 1, 4000) &&
               frame_shown(shot(), frame);
    }

    // Clicks a control once, parks the pointer and waits until the dialog has gone.
    bool click_away(GameSession& game, ScreenPoint at, ScreenFrame frame) {
        LiveScreen live(xvfb_->framebuffer_path());
        return click_until(display(), at.x, at.y, [&] { return !frame_shown(live, frame); },
                           [&] { return running(game); });
    }

    // Clicks a control that ends the game once and waits for the end.
    bool click_to_end(GameSession& game, ScreenPoint at) {
        return click_until(display(), at.x, at.y, [&] { return !running(game); }, [&] { return running(game); });
    }

    // Shows the console panel and checks its lines from `first` on.
    void expect_console_lines(GameSession& game, int first, const std::vector<std::string>& lines) {
        ASSERT_TRUE(show_console(game)) << "the console panel never showed";
        const Screenshot s = shot();
        for (size_t i = 0; i < lines.size(); i++)
            EXPECT_EQ(console_line_mismatches(s, first + static_cast<int>(i), lines[i]), 0)
                << "line " << first + i << " is not \"" << lines[i] << "\"";
    }

    // Types a chat line, checks the field shows it and ends the dialog with `end`.
    bool chat(GameSession& game, const std::string& text, ScreenPoint end) {
        return open_with(game, "t", CHAT_FRAME) && (text.empty() || type_text(display(), text)) &&
               move_pointer(display(), PARK_X, PARK_Y) && field_reads(game, CHAT_TEXT, text) &&
               click_away(game, end, CHAT_FRAME);
    }
};

TEST_F(DialogsE2E, MainMenuQuitStillFadesOutAndEndsWithZero) {
    auto game = start();
    // The menu stays until it is clicked: the live screen can wait for it.
    ASSERT_TRUE(shows(*game, MAIN_MENU_FRAME, true, 15000)) << "no main menu; output: " << game->output();
    sleep_ms(1000);
    ASSERT_TRUE(click_to_end(*game, MAIN_QUIT_BUTTON));
    EXPECT_EQ(game->process().wait(10000), 0) << "output: " << game->output();

    // The fades are not paced: what the game presented, not the screen, shows them.
    std::string error;
    const std::vector<PresentRecord> records = read_present_log(game->present_log(), &error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(records.empty()) << "no picture was recorded";
    // The tags in order with their counts: no frame was run after "Quit".
    std::vector<std::pair<std::string, int>> runs;
    for (size_t i = 0; i < records.size(); i++) {
        EXPECT_EQ(records[i].seq, static_cast<long>(i + 1));
        if (runs.empty() || runs.back().first != records[i].tag)
            runs.push_back({records[i].tag, 0});
        runs.back().second++;
    }
    std::string order;
    for (const auto& [tag, n] : runs)
        order += tag + " x" + std::to_string(n) + " ";
    ASSERT_EQ(runs.size(), 3u) << order;
    EXPECT_EQ(runs[0], (std::pair<std::string, int>{"fade-in", 25})) << order;
    EXPECT_EQ(runs[1].first, "dialog") << order;
    EXPECT_EQ(runs[2], (std::pair<std::string, int>{"fade-out", 25})) << order;

    // The title is solid blue: lit toward white at level L it reads (L, L, 255).
    auto levels = [&](const std::string& tag) {
        std::vector<int> found;
        for (const PresentRecord& r : records) {
            if (r.tag != tag)
                continue;
            const Rgb c = r.at(200, 300);
            EXPECT_GE(c.b, 240) << tag << " " << r.seq;
            EXPECT_LE(std::abs(c.r - c.g), 12) << tag << " " << r.seq;
            found.push_back(c.r);
        }
        return found;
    };
    const std::vector<int> in = levels("fade-in"), out = levels("fade-out");
    ASSERT_EQ(in.size(), 25u);
    ASSERT_EQ(out.size(), 25u);
    EXPECT_GE(in.front(), 240) << "the fade-in does not start from white";
    EXPECT_LE(in.back(), 24) << "the fade-in does not end at the picture";
    EXPECT_LE(out.front(), 16) << "the fade-out does not start at the picture";
    EXPECT_GE(out.back(), 232) << "the fade-out does not end near white";
    for (size_t i = 1; i < 25; i++) {
        EXPECT_LT(in[i], in[i - 1]) << "fade-in step " << i;
        EXPECT_GT(out[i], out[i - 1]) << "fade-out step " << i;
    }
    std::set<unsigned> sums;
    for (const PresentRecord& r : records)
        if (r.tag == "fade-in")
            sums.insert(r.checksum);
    EXPECT_EQ(sums.size(), 25u) << "fade-in steps repeat a picture";

    // Every dialog pass showed the main menu; the name was never asked for.
    for (const PresentRecord& r : records) {
        if (r.tag != "dialog")
            continue;
        EXPECT_TRUE(frame_shown(r, MAIN_MENU_FRAME)) << "dialog pass " << r.seq;
        EXPECT_FALSE(frame_shown(r, NAME_FRAME)) << "dialog pass " << r.seq;
    }
}

TEST_F(DialogsE2E, NameWalkPauseChatAndQuit) {
    auto game = start();
    // The start menu: the name field shows what is typed.
    ASSERT_EQ(reach_play(*game, "Ada Lovelace 1815"), "");

    ASSERT_TRUE(walk_until(*game, "Left", 300, [](const Screenshot& s) { return left_strip(s, 100) > 0; }));
    const Screenshot walked = shot();
    const int strip = left_strip(walked, 100);
    EXPECT_GT(strip, 0) << "the player did not walk";

    // F12: the pause menu over the frozen game picture, with the pointer.
    ASSERT_TRUE(open_with(*game, "F12", PAUSE_FRAME));
    sleep_ms(100);
    const Screenshot paused = shot();
    EXPECT_TRUE(frame_shown(paused, PAUSE_FRAME));
    for (auto [x, y] : {std::pair{320, 190}, {strip + 40, 300}, {500, 400}, {600, 60}, {strip / 2, 300}})
        EXPECT_TRUE(near(paused.at(x, y), walked.at(x, y))) << "the game picture changed at " << x << "," << y;
    auto pointer_pixels = [](const Screenshot& s) {
        int n = 0;
        for (int y = 402; y < 412; y++)
            for (int x = 452; x < 456; x++)
                n += !is_ground(s.at(x, y));
        return n;
    };
    ASSERT_TRUE(move_pointer(display(), 450, 400));
    sleep_ms(150);
    // Each pass hides the pointer while it copies the picture: a shot may
    // fall into that moment, three in a row do not.
    int pointer = 0;
    for (int i = 0; i < 3 && pointer == 0; i++)
        pointer = pointer_pixels(shot());
    EXPECT_GT(pointer, 0) << "no pointer over the pause menu";

    // "Continue": back to the game, no pointer, walking again.
    ASSERT_TRUE(click_away(*game, CONTINUE_BUTTON, PAUSE_FRAME));
    ASSERT_TRUE(move_pointer(display(), 450, 400));
    sleep_ms(150);
    EXPECT_EQ(pointer_pixels(shot()), 0) << "the pointer shows in the frame loop";
    ASSERT_TRUE(move_pointer(display(), PARK_X, PARK_Y));
    EXPECT_TRUE(walk_until(*game, "Right", 200, [&](const Screenshot& s) { return left_strip(s, 100) < strip; }))
        << "the game did not go on after \"Continue\"";

    // T, a line and "Send": the console shows it below the greeting.
    ASSERT_TRUE(chat(*game, "hello world 42", SEND_BUTTON));
    expect_console_lines(*game, 1, {"-version alpha1", "hello world 42", ""});

    // F12, "Quit": the program ends with 0.
    ASSERT_TRUE(open_with(*game, "F12", PAUSE_FRAME));
    ASSERT_TRUE(click_to_end(*game, PAUSE_QUIT_BUTTON));
    EXPECT_EQ(game->process().wait(5000), 0) << "output: " << game->output();
}

TEST_F(DialogsE2E, ChatLineCancelAbortAndEmptyLines) {
    auto game = start();
    ASSERT_EQ(reach_play(*game), "");
    ASSERT_TRUE(chat(*game, "not sent", CANCEL_BUTTON));
    // KEY_TILDE (the key left of 1) sends what was typed, without a '`'.
    ASSERT_TRUE(open_with(*game, "t", CHAT_FRAME));
    ASSERT_TRUE(type_text(display(), "kept"));
    ASSERT_TRUE(move_pointer(display(), PARK_X, PARK_Y));
    ASSERT_TRUE(field_reads(*game, CHAT_TEXT, "kept"));
    LiveScreen live(xvfb_->framebuffer_path());
    ASSERT_TRUE(act_until([&] { return hold_key(display(), "grave", 45); }, [&] { return !frame_shown(live, CHAT_FRAME); },
                          [&] { return running(*game); }));
    // "Send" with nothing typed adds an empty line.
    ASSERT_TRUE(chat(*game, "", SEND_BUTTON));
    ASSERT_TRUE(chat(*game, "last", SEND_BUTTON));

    expect_console_lines(*game, 2, {"kept", "", "last", ""});
}

TEST_F(DialogsE2E, CloseButtonOrSignalEndsTheGameWithZeroInEveryState) {
    using Reach = std::function<std::string(GameSession&)>;
    Reach menu = [this](GameSession& g) -> std::string {
        LiveScreen live(xvfb_->framebuffer_path());
        return wait_until([&] { return frame_shown(live, MAIN_MENU_FRAME); }, [&] { return running(g); }, 15000)
                   ? ""
                   : "no main menu";
    };
    Reach name_entry = [this, menu](GameSession& g) -> std::string {
        std::string r = menu(g);
        sleep_ms(1000);
        LiveScreen live(xvfb_->framebuffer_path());
        if (r.empty() && !(click_until(display(), START_GAME_BUTTON.x, START_GAME_BUTTON.y,
                                       [&] { return frame_shown(live, NAME_FRAME); }, [&] { return running(g); }) &&
                           type_text(display(), "half")))
            r = "no name entry";
        return r;
    };
    Reach play = [this](GameSession& g) { return reach_play(g); };
    Reach pause = [this](GameSession& g) -> std::string {
        std::string r = reach_play(g);
        if (r.empty() && !open_with(g, "F12", PAUSE_FRAME))
            r = "no pause menu";
        return r;
    };
    Reach chat_line = [this](GameSession& g) -> std::string {
        std::string r = reach_play(g);
        if (r.empty() && !(open_with(g, "t", CHAT_FRAME) && type_text(display(), "unsent")))
            r = "no chat line";
        return r;
    };
    struct Case {
        const char* name;
        Reach reach;
        int signal;  // 0: the window's close button
    } cases[] = {
        {"close in the main menu", menu, 0},
        {"close in the name entry", name_entry, 0},
        {"close in the frame loop", play, 0},
        {"close in the pause menu", pause, 0},
        {"close in the chat line", chat_line, 0},
        {"SIGTERM in the main menu", menu, SIGTERM},
        {"SIGINT in the pause menu", pause, SIGINT},
    };
    for (const Case& c : cases) {
        auto game = start();
        ASSERT_EQ(c.reach(*game), "") << c.name << "; output: " << game->output();
        if (c.signal == 0) {
            const std::string window = find_game_window(display(), 5000);
            ASSERT_TRUE(request_window_close(display(), window)) << c.name;
        } else {
            game->process().send_signal(c.signal);
        }
        EXPECT_EQ(game->process().wait(5000), 0) << c.name << "; output: " << game->output();
    }
}

}  // namespace
