// The game's dialogs on the real binary under a private Xvfb: the main
// menu's "Quit" after the title fades, a whole session through the name
// entry, the pause menu and the chat line, the chat line's other endings,
// the window's close button in every state of the game, and the pointer the
// dialogs draw following the mouse without leaving a trail.
#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/game_fixture.h"
#include "tests/e2e/wait_until.h"
#include "tests/e2e/window_close.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Allegro's default pointer picture, as Allegro itself makes it.
struct PointerPicture {
    int w = 0, h = 0, focus_x = 0, focus_y = 0;
    std::vector<int> pixels;  // 0xRRGGBB row by row, -1 where the sprite is see-through
    bool valid() const { return w > 0 && pixels.size() == static_cast<size_t>(w) * h; }
    // The sprite's colour at (x, y) of the sprite, -1 outside it or where it is see-through.
    int at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? -1 : pixels[static_cast<size_t>(y) * w + x]; }
};

Rgb rgb_of(int c) {
    return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

// Allegro has the picture only with a mouse driver, so a child process
// starts Allegro on `display`, takes its default sprite at 32 bits and
// sends it through a pipe: w, h, focus x, focus y, then the pixels. At most
// 10 s; an invalid picture when Allegro could not give one.
PointerPicture allegro_default_pointer(const std::string& display) {
    PointerPicture picture;
    int fds[2];
    if (pipe(fds) != 0)
        return picture;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return picture;
    }
    if (pid == 0) {
        close(fds[0]);
        setenv("DISPLAY", display.c_str(), 1);
        allegro_exit();  // a headless Allegro from an earlier test has no mouse driver
        std::vector<int> out;
        if (install_allegro(SYSTEM_AUTODETECT, &errno, nullptr) == 0 && install_mouse() >= 0) {
            set_color_depth(32);
            set_mouse_sprite(nullptr);
            BITMAP* s = mouse_sprite;
            if (s != nullptr && bitmap_color_depth(s) == 32) {
                out = {s->w, s->h, mouse_x_focus, mouse_y_focus};
                for (int y = 0; y < s->h; y++)
                    for (int x = 0; x < s->w; x++) {
                        const int c = getpixel(s, x, y);
                        out.push_back(c == bitmap_mask_color(s) ? -1 : (getr32(c) << 16) | (getg32(c) << 8) | getb32(c));
                    }
            }
        }
        const char* p = reinterpret_cast<const char*>(out.data());
        size_t left = out.size() * sizeof(int);
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd pf{fds[0], POLLIN, 0};
        if (std::chrono::steady_clock::now() > end || poll(&pf, 1, 100) < 0)
            break;
        if (pf.revents == 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    kill(pid, SIGKILL);  // gone already, unless it hung
    waitpid(pid, nullptr, 0);
    std::vector<int> in(bytes.size() / sizeof(int));
    std::copy(bytes.data(), bytes.data() + in.size() * sizeof(int), reinterpret_cast<char*>(in.data()));
    if (in.size() < 4 || in[0] <= 0 || in[1] <= 0 || in[0] > 64 || in[1] > 64 ||
        in.size() != 4 + static_cast<size_t>(in[0]) * in[1])
        return picture;
    picture.w = in[0];
    picture.h = in[1];
    picture.focus_x = in[2];
    picture.focus_y = in[3];
    picture.pixels.assign(in.begin() + 4, in.end());
    return picture;
}

// The window's 640 x 480 pixels as the live screen shows them now.
Screenshot live_copy(const LiveScreen& live) {
    Screenshot s;
    s.width = 640;
    s.height = 480;
    s.rgb.reserve(640u * 480u * 3u);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const Rgb c = live.at(x, y);
            s.rgb.insert(s.rgb.end(), {c.r, c.g, c.b});
        }
    return s;
}

// Pixels of the window that differ from the dialog's own picture `bare`
// with the pointer's sprite drawn over it for the mouse at (x, y) (`shown`)
// or with nothing over it; the first few go to `where`. The sprite's top
// left corner lies at (x - focus_x, y - focus_y), as Allegro puts its own.
template <typename Picture>
int pointer_mismatches(const Picture& screen, const Screenshot& bare, const PointerPicture& pointer, int x, int y,
                       bool shown, std::string* where = nullptr) {
    int n = 0;
    for (int py = 0; py < 480; py++)
        for (int px = 0; px < 640; px++) {
            const int sprite = shown ? pointer.at(px - x + pointer.focus_x, py - y + pointer.focus_y) : -1;
            const Rgb got = screen.at(px, py);
            // The sprite's colours come back through the game's colour depth.
            const bool ok = sprite >= 0 ? near(got, rgb_of(sprite)) : near(got, bare.at(px, py), 0);
            if (ok)
                continue;
            if (where != nullptr && n < 6) {
                const Rgb want = sprite >= 0 ? rgb_of(sprite) : bare.at(px, py);
                char line[96];
                std::snprintf(line, sizeof line, " (%d,%d) %d/%d/%d not %d/%d/%d%s", px, py, got.r, got.g, got.b,
                              want.r, want.g, want.b, sprite >= 0 ? " of the sprite" : "");
                *where += line;
            }
            n++;
        }
    return n;
}

// Whether every pixel that the sprite shows for the mouse at (x, y) has
// the sprite's colour, whatever lies around it.
template <typename Picture>
bool sprite_shown(const Picture& screen, const PointerPicture& pointer, int x, int y) {
    for (int sy = 0; sy < pointer.h; sy++)
        for (int sx = 0; sx < pointer.w; sx++) {
            const int px = x - pointer.focus_x + sx, py = y - pointer.focus_y + sy;
            if (pointer.at(sx, sy) >= 0 && px >= 0 && py >= 0 && px < 640 && py < 480 &&
                !near(screen.at(px, py), rgb_of(pointer.at(sx, sy))))
                return false;
        }
    return true;
}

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

    // Over a dialog that stays as it is, moves the mouse to the places below
    // and waits each time (at most 5 s) until the window shows the dialog's
    // own picture with Allegro's pointer sprite at the mouse, or without it
    // while the mouse is outside the window: the pointer follows, hides, and
    // the places it left show the dialog again. `frame` is the dialog's.
    void expect_pointer_follows(GameSession& game, const PointerPicture& pointer, ScreenFrame frame) {
        LiveScreen live(xvfb_->framebuffer_path());
        auto alive = [&] { return running(game); };
        // The dialog's own picture: the pointer seen at a known place, then
        // taken out of the window, and the window unchanged for 300 ms.
        const int start_x = 320, start_y = 240;
        ASSERT_TRUE(move_pointer(display(), start_x, start_y));
        ASSERT_TRUE(wait_until([&] { return sprite_shown(live, pointer, start_x, start_y); }, alive, 5000))
            << "no pointer at " << start_x << "," << start_y;
        ASSERT_TRUE(move_pointer(display(), 700, 300));
        ASSERT_TRUE(wait_until([&] { return !sprite_shown(live, pointer, start_x, start_y); }, alive, 5000))
            << "the pointer stayed after the mouse left the window";
        Screenshot bare;
        ASSERT_TRUE(wait_until(
            [&] {
                const Screenshot before = live_copy(live);
                sleep_ms(300);
                bare = live_copy(live);
                return bare.rgb == before.rgb;
            },
            alive, 5000))
            << "the dialog's picture never stayed unchanged";
        ASSERT_TRUE(frame_shown(bare, frame));

        struct Place {
            const char* name;
            int x, y;
            bool inside;
        } places[] = {
            {"well inside, over the dialog", frame.x1 + 40, frame.y1 + 30, true},
            {"overlapping the last place", frame.x1 + 46, frame.y1 + 38, true},
            {"one pixel from the last place", frame.x1 + 47, frame.y1 + 38, true},
            {"half out at the right edge", 634, 200, true},
            {"the bottom right corner", 639, 479, true},
            {"at the left edge", 0, 300, true},
            {"at the top edge", 300, 0, true},
            {"outside, right of the window", 700, 300, false},
            {"back inside", 200, 400, true},
            {"outside, below the window", 300, 550, false},
        };
        for (const Place& p : places) {
            ASSERT_TRUE(move_pointer(display(), p.x, p.y)) << p.name;
            const bool settled = wait_until(
                [&] { return pointer_mismatches(live, bare, pointer, p.x, p.y, p.inside) == 0; }, alive, 5000);
            // The live screen and the X server agree on what stays.
            const Screenshot s = shot();
            std::string where;
            const int wrong = pointer_mismatches(s, bare, pointer, p.x, p.y, p.inside, &where);
            EXPECT_TRUE(settled && wrong == 0)
                << p.name << " (" << p.x << "," << p.y << "): " << wrong << " pixels wrong:" << where;
        }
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

TEST_F(DialogsE2E, ThePointerFollowsTheMouseOverTheMainMenuAndThePauseMenuWithoutATrail) {
    const PointerPicture pointer = allegro_default_pointer(display());
    ASSERT_TRUE(pointer.valid()) << "Allegro gave no default pointer on the test's display";
    int opaque = 0;
    for (int c : pointer.pixels)
        opaque += c >= 0;
    // A picture with see-through pixels: a sprite, not a box.
    ASSERT_GT(opaque, 0);
    ASSERT_LT(opaque, pointer.w * pointer.h);

    auto game = start();
    ASSERT_TRUE(shows(*game, MAIN_MENU_FRAME, true, 15000)) << "no main menu; output: " << game->output();
    sleep_ms(1000);  // Allegro reads pointer moves as relative motion just after the display opens
    {
        SCOPED_TRACE("main menu");
        expect_pointer_follows(*game, pointer, MAIN_MENU_FRAME);
    }
    ASSERT_TRUE(click_to_end(*game, MAIN_QUIT_BUTTON));

    game = start();
    ASSERT_EQ(reach_play(*game), "");
    ASSERT_TRUE(open_with(*game, "F12", PAUSE_FRAME));
    {
        SCOPED_TRACE("pause menu");
        expect_pointer_follows(*game, pointer, PAUSE_FRAME);
    }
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
