// The prefab editor's passes with scripted clicks: selecting and changing
// cells, "New" with sizes it takes and sizes it refuses, "Load" and "Save"
// with their message boxes, the selection after a smaller prefab, a loaded
// prefab the panel cannot show, and "Exit".
#include "editor/map_files.h"
#include "editor/prefab_editor.h"
#include "editor/prefab_editor_panel.h"
#include "tests/game/test_art.h"
#include "tests/ui/scripted_input.h"
#include "ui/dialog_runner.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<ScriptStep>;
constexpr int PARK = 630;

// Screen points inside the panel's controls (the panel's corner is at (50, 50)).
struct At { int x, y; };
At cell(int c, int r) { return {50 + 10 + 34 * c + 16, 50 + 20 + 34 * r + 16}; }
constexpr At EXIT{110, 405}, LOWER{502, 236}, RAISE{536, 236}, TOGGLE{250, 395};
constexpr At NEW{520, 85}, LOAD{520, 135}, SAVE{520, 185};
At layer_button(int code) { return {477 + 15 * (code - 1), 286}; }
// The prompts: fields at (110, 140) and (110, 180), buttons.
constexpr At SECOND_FIELD{200, 190}, CREATE{160, 225}, NEW_CANCEL{280, 225};
constexpr At PROMPT_OK{160, 185}, FILE_CANCEL{280, 185};
constexpr At MESSAGE_OK_BUTTON{250, 278};

ScriptStep click(At at) { return {at.x, at.y, 1, 0, {}}; }
ScriptStep idle() { return {PARK, PARK, 0, 0, {}}; }

// The keys queued in one pass, then a pass for each to be taken.
Steps typed(const std::string& text) {
    Steps steps(text.size() + 1, idle());
    for (char c : text)
        steps[0].keys.push_back(char_key(c));
    return steps;
}

Steps then(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PrefabEditor : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        char dir[] = "/tmp/plm-prefab-edit-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);  // typed names are relative to here
        prefab_editor_open(state_);
    }
    void TearDown() override {
        set_dialog_input(nullptr);
        for (const char* f : {"p.pfb", "small.pfb", "big.pfb"})
            std::remove(f);
        EXPECT_EQ(chdir(cwd_), 0);
        rmdir(dir_.c_str());
    }
    // One pass of the editor with these steps in force; a pass ends with
    // the panel's result, so every step list leads to a click.
    int pass(Steps steps, int dialogs = 0) {
        Script script;
        script.steps = then({idle()}, steps);
        use_script(script);
        const int go_on = prefab_editor_pass(state_);
        EXPECT_EQ(script.ran_out, 0);
        EXPECT_EQ(script.step + 1, script.steps.size()) << "every dialog of the pass took its steps";
        if (dialogs > 0) {
            EXPECT_EQ(script.openings, dialogs) << "dialogs opened, the panel's among them";
        }
        EXPECT_EQ(prefab_slots[0], state_.working) << "slot 1 follows the working copy";
        return go_on;
    }
    std::int32_t word(int i) const { return prefab_slots[0][i]; }

    TestArt art;
    PrefabEditorState state_;
    std::string dir_;
    char cwd_[512] = {};
};

TEST_F(PrefabEditor, CellsTilesLayersCollisionAndExit) {
    // Cell 7 (column 0, row 3): collision 1, layer 5, tile 62.
    EXPECT_EQ(pass({click(cell(0, 3))}), 1);
    EXPECT_EQ(state_.selected_cell, 7);
    EXPECT_EQ(pass({click(TOGGLE)}), 1);
    EXPECT_EQ(word(prefab_collision_word(8, 7)), 0);
    EXPECT_EQ(pass({click(TOGGLE)}), 1);
    EXPECT_EQ(word(prefab_collision_word(8, 7)), 1);
    EXPECT_EQ(pass({click(RAISE)}), 1);
    EXPECT_EQ(word(prefab_tile_word(7)), 63);
    EXPECT_EQ(pass({click(LOWER)}), 1);
    EXPECT_EQ(pass({click(LOWER)}), 1);
    EXPECT_EQ(word(prefab_tile_word(7)), 61);

    // Cell 1 on layer 3: its tile stays.
    EXPECT_EQ(pass({click(cell(0, 0))}), 1);
    EXPECT_EQ(pass({click(layer_button(3))}), 1);
    EXPECT_EQ(word(prefab_layer_word(1)), 3);
    EXPECT_EQ(word(prefab_tile_word(1)), 56);
    EXPECT_EQ(pass({click(layer_button(6))}), 1);
    EXPECT_EQ(word(prefab_layer_word(1)), 6);

    // Tiles stop at 0 and 74.
    prefab_slots[0][prefab_tile_word(1)] = state_.working[prefab_tile_word(1)] = 74;
    EXPECT_EQ(pass({click(RAISE)}), 1);
    EXPECT_EQ(word(prefab_tile_word(1)), 74);
    prefab_slots[0][prefab_tile_word(1)] = state_.working[prefab_tile_word(1)] = 0;
    EXPECT_EQ(pass({click(LOWER)}), 1);
    EXPECT_EQ(word(prefab_tile_word(1)), 0);

    // KEY_TILDE does nothing; Exit ends the editor.
    EXPECT_EQ(pass({{PARK, PARK, 0, 1, {}}}), 1);
    EXPECT_EQ(pass({click(EXIT)}), 0);
}

TEST_F(PrefabEditor, NewTakesSizesThePanelShowsAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string width, height;
        int made;  // 1: a new prefab of that size
        std::int32_t w, h;
    } cases[] = {
        {"3 x 2", "3", "2", 1, 3, 2},
        {"blanks and a sign", "  +4", "9x", 1, 4, 9},
        {"12 x 3", "12", "3", 1, 12, 3},
        {"37 cells", "37", "1", 0, 0, 0},
        {"6 x 7 = 42 cells", "6", "7", 0, 0, 0},
        {"13 columns", "13", "1", 0, 0, 0},
        {"10 rows", "1", "10", 0, 0, 0},
        {"empty fields", "", "", 0, 0, 0},
        {"zero width", "0", "4", 0, 0, 0},
        {"negative height", "3", "-2", 0, 0, 0},
        {"beyond 32 bits", "99999999999", "1", 0, 0, 0},
    };
    // Each case opens the editor on slot 1 as the last one left it.
    for (const Case& c : cases) {
        prefab_editor_open(state_);
        state_.selected_cell = 5;
        const Prefab before = prefab_slots[0];
        Steps steps = then({click(NEW), idle()}, typed(c.width));
        steps = then(steps, {click(SECOND_FIELD), idle()});
        steps = then(steps, typed(c.height));
        steps.push_back(click(CREATE));
        if (!c.made)  // the refusal's message box
            steps = then(steps, {idle(), click(MESSAGE_OK_BUTTON)});
        EXPECT_EQ(pass(steps), 1) << c.name;
        if (c.made) {
            Prefab expected{};
            expected[0] = c.w;
            expected[1] = c.h;
            EXPECT_EQ(prefab_slots[0], expected) << c.name;
            EXPECT_EQ(state_.selected_cell, 1) << c.name;
        } else {
            EXPECT_EQ(prefab_slots[0], before) << c.name;
            EXPECT_EQ(state_.selected_cell, 5) << c.name;
        }
    }
    // Cancel keeps everything.
    world_reset();
    prefab_editor_open(state_);
    const Prefab before = prefab_slots[0];
    EXPECT_EQ(pass(then(then({click(NEW), idle()}, typed("3")), {click(NEW_CANCEL)})), 1);
    EXPECT_EQ(prefab_slots[0], before);
}

TEST_F(PrefabEditor, SaveLoadAndTheSelectionAfterASmallerPrefab) {
    // A 2 x 1 prefab on disk.
    Prefab small{};
    small[0] = 2;
    small[1] = 1;
    small[prefab_layer_word(1)] = 1;
    small[prefab_tile_word(1)] = 10;
    small[prefab_collision_word(2, 2)] = 1;
    ASSERT_EQ(save_prefab(small, "small.pfb"), FILE_OK);

    // Save the start-up prefab with a changed cell, through the prompt.
    EXPECT_EQ(pass({click(RAISE)}), 1);
    const Prefab saved = prefab_slots[0];
    EXPECT_EQ(pass(then(then({click(SAVE), idle()}, typed("p.pfb")), {click(PROMPT_OK)})), 1);
    prefab_slots[2].fill(0);
    ASSERT_EQ(load_prefab(3, "p.pfb"), FILE_OK);
    EXPECT_EQ(prefab_slots[2], saved);

    // Cell 7 selected, then the 2-cell prefab: the selection goes back to 1.
    EXPECT_EQ(pass({click(cell(0, 3))}), 1);
    EXPECT_EQ(pass(then(then({click(LOAD), idle()}, typed("small.pfb")), {click(PROMPT_OK)}), 2), 1);
    EXPECT_EQ(prefab_slots[0], small);
    EXPECT_EQ(state_.selected_cell, 1);
    // Cell 2 of the new prefab is control 2; Exit is control 3.
    EXPECT_EQ(pass({click(cell(1, 0))}), 1);
    EXPECT_EQ(state_.selected_cell, 2);
    EXPECT_EQ(pass({click(TOGGLE)}), 1);
    EXPECT_EQ(word(prefab_collision_word(2, 2)), 0);
    EXPECT_EQ(word(prefab_collision_word(8, 2)), 0) << "a word beyond the prefab's cells";
    // A load that keeps enough cells keeps the selection.
    EXPECT_EQ(pass(then(then({click(LOAD), idle()}, typed("small.pfb")), {click(PROMPT_OK)})), 1);
    EXPECT_EQ(state_.selected_cell, 2);

    // A missing file: the reader's box, then "File not found" at the same
    // place; the click that closed the first does not close the second, a
    // click of its own does. Slot 1 stays.
    const Prefab kept = prefab_slots[0];
    EXPECT_EQ(pass(then(then({click(LOAD), idle()}, typed("none.pfb")),
                        {click(PROMPT_OK), idle(), click(MESSAGE_OK_BUTTON), click(MESSAGE_OK_BUTTON), idle(),
                         click(MESSAGE_OK_BUTTON)}),
                   4),
              1);
    EXPECT_EQ(prefab_slots[0], kept);
    // Cancel loads nothing.
    EXPECT_EQ(pass(then(then({click(LOAD), idle()}, typed("p.pfb")), {click(FILE_CANCEL)})), 1);
    EXPECT_EQ(prefab_slots[0], kept);
}

TEST_F(PrefabEditor, SavingWhereNoFileCanBeMadeShowsBothBoxes) {
    // The writer's box and "Error saving file", each closed by a click of its own.
    EXPECT_EQ(pass(then(then({click(SAVE), idle()}, typed("no/such/dir/p.pfb")),
                        {click(PROMPT_OK), idle(), click(MESSAGE_OK_BUTTON), idle(), click(MESSAGE_OK_BUTTON)}),
                   4),
              1);
}

TEST_F(PrefabEditor, APrefabThePanelCannotShowStillLetsTheUserOut) {
    // 20 x 17 cells fill a slot: it loads, the panel shows no cells.
    Prefab big{};
    big[0] = 20;
    big[1] = 17;
    for (int k = 1; k <= 340; k++) {
        big[prefab_layer_word(k)] = 1 + k % 6;
        big[prefab_tile_word(k)] = k % 75;
    }
    ASSERT_EQ(save_prefab(big, "big.pfb"), FILE_OK);
    EXPECT_EQ(pass({click(cell(0, 3))}), 1);
    EXPECT_EQ(pass(then(then({click(LOAD), idle()}, typed("big.pfb")), {click(PROMPT_OK)})), 1);
    EXPECT_EQ(prefab_slots[0], big);
    EXPECT_EQ(state_.selected_cell, 1);
    // The fixed controls move to the front: 2 and 3 are the tile buttons.
    for (At at : {LOWER, RAISE, TOGGLE, layer_button(2)})
        EXPECT_EQ(pass({click(at)}), 1);
    EXPECT_EQ(prefab_slots[0], big) << "no cell can be edited";
    EXPECT_EQ(pass({click(EXIT)}), 0);
}

}  // namespace
