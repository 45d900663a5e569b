// The game's menus driven by scripted dialog input: the start menu with the
// name entry, the pause menu and the chat line inside a frame, and the close
// request in and out of dialogs.
#include "game/console.h"
#include "game/frame_state.h"
#include "game/game_setup.h"
#include "game/program.h"
#include "game/start_menu.h"
#include "shell/frame_loop.h"
#include "tests/game/test_art.h"
#include "tests/ui/script_steps.h"
#include "ui/dialog_runner.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Points inside the controls, in screen pixels.
constexpr int START_GAME[] = {120, 85}, MAIN_QUIT[] = {120, 125};
constexpr int NAME_OK[] = {160, 185};
constexpr int CONTINUE[] = {125, 90}, LEVEL_EDITOR[] = {125, 140}, NETWORK[] = {125, 190},
              PAUSE_QUIT_AT[] = {125, 240};
constexpr int SEND[] = {260, 285}, CANCEL[] = {380, 285};
constexpr int MAP_EDITOR_CONTINUE[] = {60, 45};


Steps then(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string line(int n) {
    char text[CONSOLE_LINE_SIZE];
    console_line(n, text, sizeof text);
    return text;
}

const std::string LONG_TEXT = "abcdefghijklmnopqrstuvwxyz0123456789XYZW";  // 40 characters

// Every case of a table below is a test of its own, run on the program's
// state as the fixture sets it up.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + "_" + std::to_string(info.index);
}

// A failing case is printed by its name.
template <typename Case>
    requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        release_everything();
        world_reset();
        game_setup();
        console_visible = 0;
        quit_requested = 0;
        close_requested = 0;
        std::strcpy(player(1).name, "old");
        std::strcpy(player(1).chat, "old");
    }
    void TearDown() override {
        set_dialog_input(nullptr);
        quit_requested = 0;
        close_requested = 0;
        release_everything();
    }

    // Runs `count` frames' steps with the script in use, after a press of
    // each key of `down`, held through the frames.
    void frames(Script& script, std::initializer_list<int> down, int count = 1) {
        use_script(script);
        for (int k : down)
            press_key(k);
        for (int i = 0; i < count; i++)
            draw_frame();
    }

    TestArt art;
};

struct StartMenuCase {
    const char* name;
    Steps steps;
    int quit;
    const char* player_name;
    int passes;  // of both dialogs: the first of each, then one for each typed key
};

std::vector<StartMenuCase> start_menu_cases() {
    return {
        {"Quit skips the name entry", {click(MAIN_QUIT)}, 1, "old", 1},
        {"a close in the main menu", {{}, closed()}, 1, "old", 1},
        {"Start Game, a name, OK", then(then({click(START_GAME)}, typed("Ada 7")), {click(NAME_OK)}), 0, "Ada 7",
         7},
        {"OK with nothing typed", {click(START_GAME), {}, click(NAME_OK)}, 0, "", 2},
        // The press that aborted the main menu is not the name entry's.
        {"KEY_TILDE aborts one dialog per press", {tilde(), tilde(), {}, tilde()}, 0, "", 2},
        {"KEY_TILDE keeps the typed name", then(then({click(START_GAME)}, typed("Cy")), {tilde()}), 0, "Cy", 4},
        {"40 characters keep 36", then(then({click(START_GAME)}, typed(LONG_TEXT)), {click(NAME_OK)}), 0,
         "abcdefghijklmnopqrstuvwxyz0123456789", 42},
        // The field's item ends at the '$'; the next keys go on item 0.
        {"a typed '$' never reaches the name", then(then({click(START_GAME)}, typed("Al$ex")), {click(NAME_OK)}),
         0, "Alex", 7},
        {"a close in the name entry", then(then({click(START_GAME)}, typed("Di")), {closed()}), 1, "Di", 4},
    };
}

class StartMenu : public Menus, public ::testing::WithParamInterface<StartMenuCase> {};

TEST_P(StartMenu, QuitsOrAsksForTheName) {
    const StartMenuCase& c = GetParam();
    Script script;
    script.steps = c.steps;
    use_script(script);
    run_start_menu();
    EXPECT_EQ(quit_requested, c.quit);
    EXPECT_EQ(std::string(player(1).name), c.player_name);
    EXPECT_EQ(script.passes, c.passes);
    EXPECT_EQ(script.ran_out, 0);
}

INSTANTIATE_TEST_SUITE_P(Menus, StartMenu, ::testing::ValuesIn(start_menu_cases()), case_name<StartMenuCase>);

TEST_F(Menus, NameEntryShowsOverTheTitleAloneAndSetUpKeepsTheName) {
    Script script;
    script.steps = {click(START_GAME), {}, click(NAME_OK)};
    int title = -1, left_of_name = -1, menu_corner = -1;
    script.on_present = [&](BITMAP*, int pass) {
        if (pass == 1) {  // the name entry's first pass
            title = pixel(600, 400);
            left_of_name = pixel(60, 60);
            menu_corner = pixel(50, 50);
        }
    };
    use_script(script);
    run_start_menu();
    EXPECT_EQ(left_of_name, title) << "the main menu still shows beside the name entry";
    EXPECT_EQ(menu_corner, title);
    EXPECT_NE(title, makecol(180, 180, 180));

    game_setup();
    EXPECT_EQ(std::string(player(1).name), "");
}

struct PauseMenuCase {
    const char* name;
    Steps steps;  // after the pause menu's first pass
    int quit;
    int passes;
};

std::vector<PauseMenuCase> pause_menu_cases() {
    constexpr int DRIVER_CANCEL[] = {290, 275};
    return {
        {"Continue", {click(CONTINUE)}, 0, 1},
        // The map editor's panel opens over the map; its "Continue" returns.
        {"Level Editor, then the editor's Continue", {click(LEVEL_EDITOR), {}, click(MAP_EDITOR_CONTINUE)}, 0, 2},
        // The network set-up's first dialog opens; its "Cancel" leads back.
        {"Network, then Cancel", {click(NETWORK), {}, click(DRIVER_CANCEL)}, 0, 2},
        {"KEY_TILDE", {tilde()}, 0, 1},
        {"Quit", {click(PAUSE_QUIT_AT)}, 1, 1},
    };
}

class PauseMenu : public Menus, public ::testing::WithParamInterface<PauseMenuCase> {};

TEST_P(PauseMenu, ResultsAndTheRestOfTheFrame) {
    const PauseMenuCase& c = GetParam();
    Script script;
    script.steps = then({{}}, c.steps);
    // Keypad * is down too: its print comes after the menu in the frame.
    frames(script, {KEY_F12, KEY_ASTERISK});
    EXPECT_EQ(quit_requested, c.quit);
    EXPECT_EQ(script.passes, c.passes);
    EXPECT_EQ(script.ran_out, 0);
    EXPECT_EQ(console_count, 4) << "the rest of the frame ran";
    EXPECT_EQ(player(1).active, 1);
}

INSTANTIATE_TEST_SUITE_P(Menus, PauseMenu, ::testing::ValuesIn(pause_menu_cases()), case_name<PauseMenuCase>);

TEST_F(Menus, PauseMenuOpensOncePerPressOfF12) {
    Script none;
    frames(none, {}, 3);
    EXPECT_EQ(none.openings, 0);

    // A tap too short for any frame to see F12 down, and a hold over three
    // frames: one opening each, ended by a click on "Continue".
    for (bool tap : {true, false}) {
        Script script;
        script.steps = {{}, click(CONTINUE)};
        use_script(script);
        press_key(KEY_F12);
        if (tap)
            release_key(KEY_F12);
        for (int i = 0; i < 3; i++)
            draw_frame();
        EXPECT_EQ(script.openings, 1) << (tap ? "tap" : "hold");
        EXPECT_EQ(script.ran_out, 0) << (tap ? "tap" : "hold");
        release_key(KEY_F12);
    }
    // Pressed again, it opens again.
    Script again;
    again.steps = {{}, click(CONTINUE)};
    frames(again, {KEY_F12}, 2);
    EXPECT_EQ(again.openings, 1);
    EXPECT_EQ(quit_requested, 0);
}

struct ChatCase {
    const char* name;
    Steps steps;
    const char* chat;  // the local chat afterwards
    int lines;         // console lines afterwards (two after set-up)
};

std::vector<ChatCase> chat_cases() {
    return {
        {"Send", then(typed("hi there"), {click(SEND)}), "hi there", 3},
        {"Send with nothing typed", {click(SEND)}, "", 3},
        {"KEY_TILDE sends too", then(typed("abc"), {tilde()}), "abc", 3},
        {"Cancel", then(typed("abc"), {click(CANCEL)}), "old", 2},
        {"a close request", then(typed("abc"), {closed()}), "old", 2},
        {"40 characters send 36", then(typed(LONG_TEXT), {click(SEND)}), "abcdefghijklmnopqrstuvwxyz0123456789", 3},
        {"a typed '$' never reaches the line", then(typed("a$b"), {click(SEND)}), "ab", 3},
    };
}

class ChatLine : public Menus, public ::testing::WithParamInterface<ChatCase> {};

TEST_P(ChatLine, StoresAndPrintsUnlessCancelled) {
    const ChatCase& c = GetParam();
    Script script;
    script.steps = c.steps;
    frames(script, {KEY_T});
    EXPECT_EQ(std::string(player(1).chat), c.chat);
    EXPECT_EQ(console_count, c.lines);
    EXPECT_EQ(line(2), c.lines == 3 ? c.chat : "");
    EXPECT_EQ(script.ran_out, 0);
}

INSTANTIATE_TEST_SUITE_P(Menus, ChatLine, ::testing::ValuesIn(chat_cases()), case_name<ChatCase>);

TEST_F(Menus, CloseRequestQuitsInTheFrameItIsSeen) {
    Script none;
    frames(none, {});
    EXPECT_EQ(quit_requested, 0);
    close_requested = 1;
    frames(none, {});
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(none.passes, 0);
}

class CloseInAMenu : public Menus, public ::testing::WithParamInterface<int> {};

TEST_P(CloseInAMenu, EndsItAndTheGame) {
    const int menu_key = GetParam();
    Script script;
    script.steps = then(typed("zz"), {closed()});
    // The window is closed while the dialog shows what was typed (the chat
    // line's first pass takes one key, the second the other; the pause menu
    // has no field and shows one pass).
    const int last = menu_key == KEY_T ? 1 : 0;
    script.on_present = [&](BITMAP*, int pass) {
        if (pass == last)
            close_requested = 1;
    };
    frames(script, {menu_key});
    EXPECT_EQ(script.passes, last + 1) << menu_key;
    EXPECT_EQ(quit_requested, 1) << menu_key;
    EXPECT_EQ(std::string(player(1).chat), "old") << menu_key;
    EXPECT_EQ(console_count, 2) << menu_key;
    EXPECT_EQ(script.ran_out, 0) << menu_key;
}

// The pause menu and the chat line.
INSTANTIATE_TEST_SUITE_P(Menus, CloseInAMenu, ::testing::Values(KEY_F12, KEY_T));

}  // namespace
