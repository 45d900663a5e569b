// The map editor's edits and their undo history: the value control within
// 0 to 74, stamps, a held button as one edit, loads, the depth of the ring,
// and the panel's passes with scripted presses: each press acts once, a held
// value or view button repeats after the delay, and the undo keys.
#include "editor/edit_history.h"
#include "editor/editor_session.h"
#include "editor/map_edit.h"
#include "editor/map_editor.h"
#include "editor/map_editor_panel.h"
#include "editor/map_files.h"
#include "game/program.h"
#include "tests/game/test_art.h"
#include "tests/ui/scripted_input.h"
#include "ui/dialog_runner.h"
#include "ui/press_latch.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int EDIT_CELL = 10 + 6 * 26;  // under the marker with the view at (0, 0)

// Points inside panel controls, in screen pixels.
constexpr int RAISE_AT[] = {90, 256}, LOWER_AT[] = {26, 256}, CONTINUE_AT[] = {60, 45};
constexpr int STAMP_1_AT[] = {377, 26}, ACTIVE_2_AT[] = {272, 26}, ACTIVE_C_AT[] = {347, 26};
constexpr int TOGGLE_2_AT[] = {147, 26}, LOAD_AT[] = {60, 85}, SAVE_AT[] = {60, 125};
constexpr int FILE_OK_AT[] = {160, 185};  // "Load" / "Save" of the file prompts
constexpr int MESSAGE_OK_AT[] = {250, 278};
constexpr int MESSAGE_YES_AT[] = {150, 278}, MESSAGE_NO_AT[] = {300, 278};

ScriptStep click(const int* at) { return {at[0], at[1], 1, 0, {}}; }
constexpr int PARK = 630;  // over no control
ScriptStep idle() { return {PARK, PARK, 0, 0, {}}; }
ScriptStep tilde() { return {PARK, PARK, 0, 1, {}}; }

std::unique_ptr<MapImage> world_now() {
    auto image = std::make_unique<MapImage>();
    map_image_take(*image);
    return image;
}

bool world_is(const MapImage& image) {
    const auto now = world_now();
    return now->map.width == image.map.width && now->map.height == image.map.height &&
           now->map.layer1 == image.map.layer1 && now->upper == image.upper &&
           now->collision == image.collision;
}

class MapEdit : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        editor_view_x = editor_view_y = 0;
        edit_history_clear(editor_session.history);
        close_requested = 0;
        char dir[] = "/tmp/plm-map-edit-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        set_dialog_input(nullptr);
        for (const std::string& f : files_)
            std::remove(f.c_str());
        rmdir(dir_.c_str());
    }
    std::string file(const std::string& name) {
        files_.push_back(dir_ + "/" + name);
        return files_.back();
    }
    int act(MapEditorState& s, int result, int repeated = 0) {
        return map_editor_act(s, result, repeated);
    }

    TestArt art;
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(MapEdit, ValueControlStaysWithinZeroAnd74OnEveryLayer) {
    struct Case {
        const char* name;
        int active_control;  // chooses the active layer
        std::int32_t* cell;
        std::int32_t start;
        int control;
        int presses;
        std::int32_t expected;
    } cases[] = {
        {"layer 1 up from 0", MAP_ACTIVE_FIRST, &world_map.layer1[EDIT_CELL], 0, MAP_VALUE_RAISE, 3, 3},
        {"layer 1 not below 0", MAP_ACTIVE_FIRST, &world_map.layer1[EDIT_CELL], 1, MAP_VALUE_LOWER, 4, 0},
        {"layer 6 not above 74", MAP_ACTIVE_FIRST + 5, &world_layer(6)[EDIT_CELL], 72, MAP_VALUE_RAISE, 5, 74},
        {"a value from a file above 74 only goes down", MAP_ACTIVE_FIRST + 2, &world_layer(3)[EDIT_CELL], 200,
         MAP_VALUE_RAISE, 2, 200},
        {"C blocks a free cell", MAP_ACTIVE_COLLISION, &collision_grid[EDIT_CELL], 0, MAP_VALUE_RAISE, 1, 1},
        {"C frees a blocked cell", MAP_ACTIVE_COLLISION, &collision_grid[EDIT_CELL], 1, MAP_VALUE_LOWER, 1, 0},
    };
    // Each case sets the one cell it edits and puts it back after.
    for (const Case& c : cases) {
        MapEditorState s;
        *c.cell = c.start;
        const auto others = world_now();
        ASSERT_EQ(act(s, c.active_control), 1);
        for (int i = 0; i < c.presses; i++)
            act(s, c.control);
        EXPECT_EQ(*c.cell, c.expected) << c.name;
        *c.cell = c.start;
        EXPECT_TRUE(world_is(*others)) << c.name << ": another cell changed";
    }
}

TEST_F(MapEdit, ViewLayersAndStampsThroughThePanelResults) {
    MapEditorState s;
    act(s, 6);  // Up of Move (32): row 5
    EXPECT_EQ(edit_cell(), 10 + 5 * 26);
    act(s, 4);  // Left of Move (32): column 9
    EXPECT_EQ(edit_cell(), 9 + 5 * 26);
    act(s, 7);
    act(s, 5);
    act(s, 8);  // 3 pixels: still column 10
    act(s, 12);
    EXPECT_EQ(editor_view_x, 4);
    EXPECT_EQ(edit_cell(), EDIT_CELL);

    act(s, MAP_TOGGLE_FIRST + 1);
    EXPECT_EQ(layer_visible[1], 0);
    act(s, MAP_TOGGLE_FIRST + 1);
    EXPECT_EQ(layer_visible[1], 1);

    editor_view_x = 0;
    act(s, MAP_STAMP_FIRST);  // the start-up prefab at (10, 6)
    EXPECT_EQ(world_layer(6)[10 + 6 * 26], 56);
    EXPECT_EQ(world_layer(6)[11 + 6 * 26], 57);
    EXPECT_EQ(world_layer(6)[10 + 7 * 26], 58);
    EXPECT_EQ(world_layer(6)[11 + 7 * 26], 59);
    EXPECT_EQ(world_layer(5)[10 + 8 * 26], 60);
    EXPECT_EQ(world_layer(5)[11 + 9 * 26], 63);
    EXPECT_EQ(collision_grid[10 + 9 * 26], 1);
    EXPECT_EQ(collision_grid[11 + 9 * 26], 1);
    EXPECT_EQ(collision_grid[10 + 8 * 26], 0);
    // The dialogs' results are left to the caller.
    for (int r : {MAP_CONTINUE, MAP_LOAD, MAP_SAVE, MAP_PREFAB_EDIT, DIALOG_ABORTED})
        EXPECT_EQ(act(s, r), 0) << r;
}

TEST_F(MapEdit, UndoAndRedoRestoreEditsStampsAndALoadExactly) {
    // A map to load: 22 x 16 with its own ground.
    auto loaded = std::make_unique<MapImage>();
    loaded->map.width = 22;
    loaded->map.height = 16;
    for (int i = 0; i < 22 * 16; i++) {
        loaded->map.layer1[i] = i % 70;
        loaded->upper[3][i] = (i * 7) % 75;
        loaded->collision[i] = i % 3 == 0;
    }
    const std::string name = file("small.map");
    map_image_put(*loaded);
    ASSERT_EQ(save_map(name.c_str(), world_map, world_layer(2), world_layer(3), world_layer(4), collision_grid,
                       world_layer(5), world_layer(6)),
              FILE_OK);
    map_image_take(*loaded);
    world_reset();

    MapEditorState s;
    std::vector<std::unique_ptr<MapImage>> states;
    states.push_back(world_now());
    act(s, MAP_VALUE_RAISE);  // layer 1: 1
    states.push_back(world_now());
    act(s, MAP_ACTIVE_COLLISION);
    act(s, MAP_VALUE_LOWER);  // the edit cell is free already
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1) << "a press that changes nothing is no edit";
    act(s, MAP_VALUE_RAISE);
    states.push_back(world_now());
    act(s, MAP_STAMP_FIRST + 2);
    states.push_back(world_now());
    edit_history_record(editor_session.history);
    ASSERT_EQ(load_map(name.c_str()), FILE_OK);
    edit_history_drop_if_unchanged(editor_session.history);
    states.push_back(world_now());
    ASSERT_TRUE(world_is(*loaded));
    act(s, MAP_ACTIVE_FIRST + 3);
    act(s, MAP_VALUE_RAISE);
    states.push_back(world_now());
    ASSERT_EQ(edit_history_undo_count(editor_session.history), 5);

    for (int i = 4; i >= 0; i--) {
        ASSERT_EQ(edit_history_undo(editor_session.history), 1);
        EXPECT_TRUE(world_is(*states[i])) << "after undoing to state " << i;
    }
    EXPECT_EQ(edit_history_undo(editor_session.history), 0);
    EXPECT_TRUE(world_is(*states[0]));
    for (int i = 1; i <= 5; i++) {
        ASSERT_EQ(edit_history_redo(editor_session.history), 1);
        EXPECT_TRUE(world_is(*states[i])) << "after redoing to state " << i;
    }
    EXPECT_EQ(edit_history_redo(editor_session.history), 0);

    // An edit after two undos drops what could be redone.
    edit_history_undo(editor_session.history);
    edit_history_undo(editor_session.history);
    EXPECT_TRUE(world_is(*states[3]));
    act(s, MAP_VALUE_RAISE);
    EXPECT_EQ(edit_history_redo_count(editor_session.history), 0);
    EXPECT_EQ(edit_history_redo(editor_session.history), 0);
    edit_history_undo(editor_session.history);
    EXPECT_TRUE(world_is(*states[3]));
}

TEST_F(MapEdit, RefusedLoadsAndEmptyStampsAreNoEditsAndKeepTheRedo) {
    MapEditorState s;
    act(s, MAP_VALUE_RAISE);
    act(s, MAP_VALUE_RAISE);
    edit_history_undo(editor_session.history);
    const auto before = world_now();
    ASSERT_EQ(edit_history_redo_count(editor_session.history), 1);

    // A file too short for the size it announces: the reader refuses it.
    const std::string bad = file("short.map");
    FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x1b\x19\x01\x02", f);
    std::fclose(f);
    Script script;
    script.steps = {click(MESSAGE_OK_AT)};
    use_script(script);
    edit_history_record(editor_session.history);
    EXPECT_NE(load_map(bad.c_str()), FILE_OK);
    edit_history_drop_if_unchanged(editor_session.history);
    EXPECT_TRUE(world_is(*before));

    // A prefab of zeros stamps nothing.
    prefab_slots[3].fill(0);
    prefab_slots[3][0] = 2;
    prefab_slots[3][1] = 2;
    act(s, MAP_STAMP_FIRST + 3);
    EXPECT_TRUE(world_is(*before));

    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1);
    EXPECT_EQ(edit_history_redo(editor_session.history), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 2);
}

TEST_F(MapEdit, AHeldButtonIsOneEditAndTheRingKeeps256) {
    MapEditorState s;
    act(s, MAP_VALUE_RAISE, 0);
    for (int i = 0; i < 9; i++)
        act(s, MAP_VALUE_RAISE, 1);  // the button stayed down: repeats
    act(s, MAP_VALUE_RAISE, 0);      // released and pressed again
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 11);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 2);
    edit_history_undo(editor_session.history);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 10);
    edit_history_undo(editor_session.history);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 0);
    // Held, but moved to the other button: a new edit.
    edit_history_clear(editor_session.history);
    act(s, MAP_VALUE_RAISE, 0);
    act(s, MAP_VALUE_LOWER, 1);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 2);
    // Held through an undo: the next repeat is a new edit over the world as it now stands.
    world_reset();
    edit_history_clear(editor_session.history);
    act(s, MAP_VALUE_RAISE, 0);
    map_editor_key(s, {KEY_Z, PRESS_MOD_CTRL});
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 0);
    act(s, MAP_VALUE_RAISE, 1);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1);
    EXPECT_EQ(edit_history_undo(editor_session.history), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 0);

    // 300 edits over layers 1 to 6 and cells: the last 256 come back.
    world_reset();
    edit_history_clear(editor_session.history);
    std::vector<std::unique_ptr<MapImage>> states;
    states.push_back(world_now());
    for (int i = 0; i < 300; i++) {
        act(s, MAP_ACTIVE_FIRST + i % 6);
        act(s, 12 + (i / 6) % 2 * 2);  // the view moves a pixel now and then
        act(s, MAP_VALUE_RAISE, 0);
        states.push_back(world_now());
    }
    EXPECT_EQ(edit_history_undo_count(editor_session.history), EDIT_HISTORY_DEPTH);
    // A stamp that changes nothing, once the ring is full, forgets no edit.
    prefab_slots[3].fill(0);
    prefab_slots[3][0] = 2;
    prefab_slots[3][1] = 2;
    act(s, MAP_STAMP_FIRST + 3);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), EDIT_HISTORY_DEPTH);
    for (int i = 299; i >= 300 - EDIT_HISTORY_DEPTH; i--)
        ASSERT_EQ(edit_history_undo(editor_session.history), 1) << i;
    EXPECT_TRUE(world_is(*states[300 - EDIT_HISTORY_DEPTH]));
    EXPECT_EQ(edit_history_undo(editor_session.history), 0);
    EXPECT_TRUE(world_is(*states[300 - EDIT_HISTORY_DEPTH]));
    for (int i = 0; i < EDIT_HISTORY_DEPTH; i++)
        ASSERT_EQ(edit_history_redo(editor_session.history), 1);
    EXPECT_TRUE(world_is(*states[300]));
}

class MapEditorPasses : public MapEdit {
protected:
    void SetUp() override {
        MapEdit::SetUp();
        release_everything();
        map_editor_panel_begin(panel_);
    }
    void TearDown() override {
        dialog_session_end(panel_);
        release_everything();
        MapEdit::TearDown();
    }
    // One pass of the editor with `steps` in force; the panel's session
    // goes on from one pass to the next, as it does in the editor.
    int pass(MapEditorState& s, std::vector<ScriptStep> steps) {
        script_ = std::make_unique<Script>();
        script_->continues = true;
        script_->steps = std::move(steps);
        use_script(*script_);
        const int go_on = map_editor_pass(s, panel_);
        EXPECT_EQ(script_->ran_out, 0);
        return go_on;
    }
    // Steps of `ms` each with the button held at `at`.
    static std::vector<ScriptStep> held_for(const int* at, int steps) {
        return std::vector<ScriptStep>(steps, click(at));
    }
    static ScriptStep with_keys(ScriptStep step, std::set<int> keys) {
        step.held = std::move(keys);
        return step;
    }
    std::unique_ptr<Script> script_;
    DialogSession panel_;
};

TEST_F(MapEditorPasses, APressActsOnceAndAHoldRepeatsAfterTheDelayAsOneUndo) {
    MapEditorState s;
    EXPECT_EQ(pass(s, {click(RAISE_AT)}), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 1);
    // Still held: nothing more until 300 ms after the press, then a repeat
    // at each pass.
    const std::uint32_t pressed = script_now();
    EXPECT_EQ(pass(s, held_for(RAISE_AT, 12)), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 2);
    EXPECT_GE(script_now() - pressed, static_cast<std::uint32_t>(PRESS_REPEAT_DELAY_MS));
    EXPECT_LT(script_now() - pressed, static_cast<std::uint32_t>(PRESS_REPEAT_DELAY_MS + SCRIPT_STEP_MS));
    EXPECT_EQ(pass(s, held_for(RAISE_AT, 2)), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 3);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1) << "the press and its repeats are one edit";
    EXPECT_EQ(pass(s, {idle(), click(RAISE_AT)}), 1);  // released, then a new press
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 4);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 2);

    // Ctrl+Z while the panel waits ends its run and undoes at once; held
    // on, it undoes no more.
    EXPECT_EQ(pass(s, {idle(), with_keys(idle(), {KEY_LCONTROL, KEY_Z})}), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 3);
    EXPECT_EQ(pass(s, {with_keys(idle(), {KEY_LCONTROL, KEY_Z}), with_keys(click(ACTIVE_C_AT), {KEY_LCONTROL, KEY_Z})}),
              1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 3);
    EXPECT_EQ(s.active_layer, ACTIVE_COLLISION) << "a held Ctrl+Z keeps the panel working";
    // KEY_TILDE ends the runs that nothing else ends.
    EXPECT_EQ(pass(s, {with_keys(idle(), {KEY_RCONTROL, KEY_Z}), tilde()}), 1) << "the same press of Z: no undo";
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 3);
    EXPECT_EQ(pass(s, {with_keys(idle(), {KEY_RCONTROL}), tilde()}), 1) << "Ctrl alone, released Z";
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 3);
    EXPECT_EQ(pass(s, {idle(), with_keys(idle(), {KEY_RCONTROL, KEY_Z})}), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 0);
    // Z or Y without Ctrl does nothing; Ctrl+Y redoes.
    EXPECT_EQ(pass(s, {idle(), with_keys(click(ACTIVE_2_AT), {KEY_Y})}), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 0);
    EXPECT_EQ(s.active_layer, 2);
    EXPECT_EQ(pass(s, {idle(), with_keys(idle(), {KEY_LCONTROL, KEY_Y})}), 1);
    EXPECT_EQ(world_map.layer1[EDIT_CELL], 3);
    EXPECT_EQ(pass(s, {idle(), click(TOGGLE_2_AT)}), 1);
    EXPECT_EQ(layer_visible[1], 0);
    EXPECT_EQ(pass(s, {idle(), click(CONTINUE_AT)}), 0);
}

// The arrows end the panel's run like the undo keys: a press scrolls once,
// a held arrow again from 300 ms on; Shift with an arrow marks from where
// the marker stood.
TEST_F(MapEditorPasses, ArrowsScrollOnceAndRepeatWhenHeldAndShiftMarks) {
    MapEditorState s;
    EXPECT_EQ(pass(s, {idle(), with_keys(idle(), {KEY_RIGHT})}), 1);
    EXPECT_EQ(editor_marker().column, 11);
    const std::uint32_t pressed = script_now();
    EXPECT_EQ(pass(s, std::vector<ScriptStep>(14, with_keys(idle(), {KEY_RIGHT}))), 1);
    EXPECT_EQ(editor_marker().column, 12) << "one repeat in this pass";
    EXPECT_GE(script_now() - pressed, static_cast<std::uint32_t>(PRESS_REPEAT_DELAY_MS - SCRIPT_STEP_MS));
    EXPECT_EQ(pass(s, {idle(), with_keys(idle(), {KEY_LSHIFT, KEY_DOWN})}), 1);
    EXPECT_EQ(editor_marker().row, 7);
    EXPECT_EQ(s.selecting, 1);
    EXPECT_EQ(s.anchor_column, 12);
    EXPECT_EQ(s.anchor_row, 6);
    const CellRect mark = editor_selection(s);
    EXPECT_EQ(mark.width, 1);
    EXPECT_EQ(mark.height, 2);
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 0) << "scrolling and marking are no edits";
}

TEST_F(MapEditorPasses, StatusLineValuePictureStampAndClose) {
    MapEditorState s;
    world_map.layer1[EDIT_CELL] = 5;
    int status = -1, picture = -1;
    script_ = nullptr;
    auto look = [&](BITMAP* bmp, int) {
        status = 0;
        // "Map X = 26, Map Y = 25" in colour 200 from (0, 450).
        for (int y = 450; y < 458; y++)
            for (int x = 0; x < 8 * 22; x++)
                status += getpixel(bmp, x, y) == 200;
        picture = getpixel(bmp, 42 + 16, 240 + 16);
    };
    Script script;
    script.steps = {click(STAMP_1_AT)};
    script.on_present = look;
    use_script(script);
    ASSERT_EQ(map_editor_pass(s, panel_), 1);
    char text[64];
    format_status_line(text, sizeof text);
    EXPECT_EQ(std::string(text), "Map X = 26, Map Y = 25");
    EXPECT_GT(status, 40) << "no status line in colour 200";
    EXPECT_EQ(picture, tile_colour(5)) << "the current tile's picture";
    EXPECT_EQ(world_layer(6)[EDIT_CELL], 56) << "the stamp";

    // The program asked to end: the editor closes.
    EXPECT_EQ(pass(s, {{PARK, PARK, 0, 0, {}, 1}}), 0);
}

TEST_F(MapEditorPasses, SaveAndLoadThroughTheirPrompts) {
    MapEditorState s;
    file("pass.map");  // removed afterwards
    auto typed = [](const std::string& text) {
        std::vector<ScriptStep> steps(1);
        for (char c : text)
            steps[0].keys.push_back(char_key(c));
        steps.resize(text.size() + 1);
        for (auto& st : steps) {
            st.mouse_x = PARK;
            st.mouse_y = PARK;
        }
        return steps;
    };
    // Names are typed relative to the working directory.
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // A click on the button, an answer to a question when there is one,
    // the name typed, then a click on `confirm`.
    auto steps = [&](const int* button, const int* answer, const std::string& text, const int* confirm) {
        std::vector<ScriptStep> all = {idle(), click(button), idle()};
        if (answer != nullptr && answer == MESSAGE_NO_AT)
            return std::vector<ScriptStep>{idle(), click(button), idle(), click(answer), idle()};
        if (answer != nullptr)
            all.insert(all.end(), {click(answer), idle()});
        auto t = typed(text);
        all.insert(all.end(), t.begin(), t.end());
        all.push_back(click(confirm));
        return all;
    };
    world_map.layer1[3] = 9;
    EXPECT_EQ(pass(s, steps(SAVE_AT, nullptr, "pass.map", FILE_OK_AT)), 1);
    EXPECT_EQ(map_has_unsaved_changes(), 0);
    world_map.layer1[3] = 0;
    EXPECT_EQ(map_has_unsaved_changes(), 1);
    // The map was changed since the save: Load Map asks first; "No" leaves
    // the map and opens no prompt.
    EXPECT_EQ(pass(s, steps(LOAD_AT, MESSAGE_NO_AT, "", FILE_OK_AT)), 1);
    EXPECT_EQ(world_map.layer1[3], 0);
    EXPECT_EQ(pass(s, steps(LOAD_AT, MESSAGE_YES_AT, "pass.map", FILE_OK_AT)), 1);
    EXPECT_EQ(world_map.layer1[3], 9);
    EXPECT_EQ(map_has_unsaved_changes(), 0) << "the loaded map is the kept one";
    EXPECT_EQ(edit_history_undo_count(editor_session.history), 1) << "the load is an edit";
    edit_history_undo(editor_session.history);
    EXPECT_EQ(world_map.layer1[3], 0);

    // Saving over pass.map asks: "No" leaves the file, and the question
    // comes after the name was typed.
    world_map.layer1[4] = 7;
    auto answered = [](std::vector<ScriptStep> all, const int* answer) {
        all.insert(all.end(), {idle(), click(answer), idle()});
        return all;
    };
    EXPECT_EQ(pass(s, answered(steps(SAVE_AT, nullptr, "pass.map", FILE_OK_AT), MESSAGE_NO_AT)), 1);
    World on_disk;
    ASSERT_EQ(load_map(on_disk, "pass.map"), 0);
    EXPECT_EQ(on_disk.map.layer1[3], 9) << "the file was written over after No";
    EXPECT_EQ(on_disk.map.layer1[4], 0);
    EXPECT_EQ(pass(s, answered(steps(SAVE_AT, nullptr, "pass.map", FILE_OK_AT), MESSAGE_YES_AT)), 1);
    ASSERT_EQ(load_map(on_disk, "pass.map"), 0);
    EXPECT_EQ(on_disk.map.layer1[3], 0);
    EXPECT_EQ(on_disk.map.layer1[4], 7);
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
