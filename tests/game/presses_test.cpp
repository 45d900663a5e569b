// One action per press in the program's dialogs, with presses fed to the
// latch as Allegro's callbacks feed them: a 1 ms click, down and up before
// any dialog looks, is seen exactly once by the main menu, the pause menu, a
// message box and the map editor's panel; a 100 ms press on a toggle or a
// value button acts once, a one-second hold on a value button repeats; and a
// press acts only in the dialog where it began.
#include "editor/editor_session.h"
#include "editor/map_editor.h"
#include "game/frame_state.h"
#include "game/game_setup.h"
#include "game/start_menu.h"
#include "shell/frame_loop.h"
#include "tests/game/test_art.h"
#include "tests/ui/script_steps.h"
#include "ui/dialog_runner.h"
#include "ui/message_box.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int EDIT_CELL = 10 + 6 * 26;  // under the marker with the view at (0, 0)
constexpr int PARK = 630;               // over no control of any dialog

// Points inside controls, in screen pixels.
constexpr int MAIN_QUIT[] = {120, 125}, PAUSE_QUIT[] = {125, 240}, BOX_OK[] = {250, 278};
constexpr int RAISE[] = {90, 256}, TOGGLE_2[] = {147, 26}, UP_32[] = {100, 405}, PREFAB_EDIT[] = {60, 165};
constexpr int PREFAB_EXIT[] = {110, 405};  // over "Up" of Move (32) on the map editor's panel
static_assert(PREFAB_EXIT[1] >= 390 && PREFAB_EXIT[1] <= 420 && PREFAB_EXIT[0] >= 52 && PREFAB_EXIT[0] <= 152);

ScriptStep idle() { return {PARK, PARK, 0, 0, {}}; }
ScriptStep quick_click(const int* at) {
    ScriptStep s = idle();
    s.clicks = {{at[0], at[1]}};
    return s;
}
// The button held at `at` for `ms`, in steps of a frame, then released.
Steps hold(const int* at, int ms) {
    Steps steps(static_cast<std::size_t>((ms + SCRIPT_STEP_MS - 1) / SCRIPT_STEP_MS), click(at));
    steps.back().ms = ms - SCRIPT_STEP_MS * (static_cast<int>(steps.size()) - 1);
    steps.push_back(idle());
    return steps;
}
Steps then(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Presses : public ::testing::Test {
protected:
    void SetUp() override {
        release_everything();
        world_reset();
        game_setup();
        quit_requested = 0;
        close_requested = 0;
        editor_view_x = editor_view_y = 0;
        edit_history_clear(editor_session.history);
    }
    void TearDown() override {
        set_dialog_input(nullptr);
        quit_requested = 0;
        release_everything();
    }

    // The map editor's passes, as map_editor runs them, until the script is
    // used up; the value at the edit cell and the time after each pass.
    struct Pass {
        std::int32_t value;
        std::uint32_t ms;
    };
    std::vector<Pass> editor_passes(Script& script) {
        MapEditorState state;
        DialogSession panel;
        map_editor_panel_begin(panel);
        use_script(script);
        const std::uint32_t t0 = script_now();
        std::vector<Pass> passes;
        while (!script.ran_out && map_editor_pass(state, panel))
            passes.push_back({world_map.layer1[EDIT_CELL], script_now() - t0});
        dialog_session_end(panel);
        return passes;
    }

    TestArt art;
};

TEST_F(Presses, A1msClickIsSeenExactlyOnceByEachKindOfDialog) {
    struct Case {
        const char* name;
        Steps steps;
        std::string (*run)(Script&);  // what came of it
        std::string outcome;
    } cases[] = {
        {"the main menu's Quit", {idle(), quick_click(MAIN_QUIT)},
         [](Script& s) {
             use_script(s);
             run_start_menu();
             return "quit " + std::to_string(quit_requested) + ", dialogs " + std::to_string(s.openings);
         },
         "quit 1, dialogs 1"},
        {"the pause menu's Quit", {idle(), quick_click(PAUSE_QUIT)},
         [](Script& s) {
             use_script(s);
             tap_key(KEY_F12);
             draw_frame();
             draw_frame();
             return "quit " + std::to_string(quit_requested) + ", dialogs " + std::to_string(s.openings);
         },
         "quit 1, dialogs 1"},
        // Two boxes in a row at the same place: the click closes the first only.
        {"a message box's OK", {idle(), quick_click(BOX_OK), idle(), idle(), tilde()},
         [](Script& s) {
             use_script(s);
             const int first = message_box("WARNING", "one\xAC", MESSAGE_OK);
             const int second = message_box("WARNING", "two\xAC", MESSAGE_OK);
             return std::to_string(first) + " then " + std::to_string(second);
         },
         "1 then -1"},
        {"the map editor's +", {idle(), quick_click(RAISE), idle(), idle(), idle(), idle(), idle()},
         [](Script& s) {
             MapEditorState state;
             DialogSession panel;
             map_editor_panel_begin(panel);
             use_script(s);
             int passes = 0;
             while (!s.ran_out && map_editor_pass(state, panel))
                 passes++;
             dialog_session_end(panel);
             return "value " + std::to_string(world_map.layer1[EDIT_CELL]) + " after " + std::to_string(passes) +
                    " passes";
         },
         "value 1 after 2 passes"},
    };
    for (Case& c : cases) {
        SetUp();
        Script script;
        script.steps = c.steps;
        EXPECT_EQ(c.run(script), c.outcome) << c.name;
    }
}

TEST_F(Presses, OnTheEditorPanelA100msPressActsOnceAndAOneSecondHoldRepeats) {
    struct Case {
        const char* name;
        Steps steps;
        std::int32_t value;  // at the edit cell afterwards
        int layer_2_shown;
        std::int32_t view_y;
        int edits;  // undo steps
    } cases[] = {
        {"100 ms on layer 2's toggle", hold(TOGGLE_2, 100), 0, 0, 0, 0},
        {"one second on layer 2's toggle", hold(TOGGLE_2, 1000), 0, 0, 0, 0},
        {"100 ms on the value's +", hold(RAISE, 100), 1, 1, 0, 1},
        {"80 ms on Up of Move (32)", hold(UP_32, 80), 0, 1, 32, 0},
        {"two 1 ms clicks in one frame on +", {[] {
             ScriptStep s = idle();
             s.clicks = {{RAISE[0], RAISE[1]}, {RAISE[0], RAISE[1]}};
             return s;
         }()},
         2, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        Script script;
        script.steps = then(c.steps, {idle(), idle()});
        editor_passes(script);
        EXPECT_EQ(world_map.layer1[EDIT_CELL], c.value) << c.name;
        EXPECT_EQ(layer_visible[1], c.layer_2_shown) << c.name;
        EXPECT_EQ(editor_view_y, c.view_y) << c.name;
        EXPECT_EQ(edit_history_undo_count(editor_session.history), c.edits) << c.name;
    }

    // One second on +: the press acts at once, nothing more for 300 ms, then
    // one step a pass until the release; all of it one edit.
    SetUp();
    Script script;
    script.steps = then(hold(RAISE, 1000), {idle(), idle()});
    const std::vector<Pass> passes = editor_passes(script);
    std::int32_t last = 0;
    int repeats = 0;
    for (const Pass& p : passes) {
        if (p.ms < PRESS_REPEAT_DELAY_MS) {
            EXPECT_EQ(p.value, 1) << "at " << p.ms << " ms";
        } else if (p.value != last) {
            EXPECT_EQ(p.value, last + 1) << "at " << p.ms << " ms";
            EXPECT_LE(p.ms, 1000u) << "a repeat after the release";
            repeats++;
        }
        last = p.value;
    }
    EXPECT_EQ(last, 1 + repeats);
    EXPECT_GE(repeats, (1000 - PRESS_REPEAT_DELAY_MS) / SCRIPT_STEP_MS - 1);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1);
}

TEST_F(Presses, ThePrefabEditorsExitNeverPressesTheMapEditorsUpUnderIt) {
    for (const Steps& exit_press : {Steps{quick_click(PREFAB_EXIT)}, hold(PREFAB_EXIT, 100), hold(PREFAB_EXIT, 600)}) {
        SetUp();
        Script script;
        script.steps = then(then({idle(), quick_click(PREFAB_EDIT), idle()}, exit_press), {idle(), idle(), idle()});
        // The prefab editor's panel shows its frame from (50, 50) to (590, 430).
        int prefab_panels = 0;
        script.on_present = [&](BITMAP* picture, int) {
            prefab_panels += getpixel(picture, 51, 51) == makecol(90, 90, 90) &&
                             getpixel(picture, 589, 429) == makecol(90, 90, 90);
        };
        const std::vector<Pass> passes = editor_passes(script);
        EXPECT_EQ(prefab_panels, 1) << "the prefab editor ran";
        EXPECT_EQ(editor_view_y, 0) << "Up was pressed";
        EXPECT_EQ(passes.size(), 2u) << "the pass that ran the prefab editor, then one that waited to the end";
    }
}

}  // namespace
