// The map editor and the prefab editor on the real binary under a private
// Xvfb: files saved from the editors compared byte by byte with the map and
// prefab they must hold, a value raised by a held button, a stamp, undo and
// redo from the keyboard, a bad map refused with the game going on, and a
// new prefab saved from the prefab editor.
#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/game_fixture.h"
#include "tests/e2e/wait_until.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The editors' frames and controls on the screen.
constexpr ScreenFrame MAP_PANEL_FRAME{0, 0, 100, 15};
constexpr ScreenFrame FILE_PROMPT_FRAME{100, 100, 450, 225};
constexpr ScreenFrame MESSAGE_FRAME{100, 100, 400, 300};
constexpr ScreenFrame PREFAB_PANEL_FRAME{50, 50, 590, 430};
constexpr ScreenFrame NEW_PREFAB_FRAME{100, 100, 450, 265};
constexpr ScreenPoint LEVEL_EDITOR_BUTTON{125, 140};
constexpr ScreenPoint MAP_CONTINUE{60, 45}, MAP_LOAD{60, 85}, MAP_SAVE{60, 125}, PREFAB_EDIT{60, 165};
constexpr ScreenPoint RAISE_VALUE{90, 256}, STAMP_1{377, 26};
constexpr ScreenPoint PROMPT_CONFIRM{160, 185};  // "Save" or "Load" of the file prompts
constexpr ScreenPoint MESSAGE_OK{250, 278};
constexpr ScreenPoint PREFAB_NEW{520, 85}, PREFAB_SAVE{520, 185}, PREFAB_EXIT{110, 405};
constexpr ScreenPoint PREFAB_CELL_5{110, 120};  // column 1, row 1 of a 3-wide prefab
constexpr ScreenPoint PREFAB_LAYER_4{522, 286};
constexpr ScreenPoint NEW_HEIGHT_FIELD{200, 190}, NEW_CREATE{160, 225};
// A field at (x, y) writes its text at (x + 3, y + 5).
constexpr ScreenPoint MAP_PROMPT_TEXT{108, 145}, PREFAB_PROMPT_TEXT{113, 145};

constexpr int MAP_CELLS = 26 * 25;
constexpr int EDIT_CELL = 10 + 6 * 26;  // under the marker with the view at (0, 0)
// Where each block of a map file starts: width, height, layers 1 to 4,
// collision, layers 5 and 6.
constexpr int LAYER1 = 2, LAYER5 = 2 + 5 * MAP_CELLS, LAYER6 = 2 + 6 * MAP_CELLS;
constexpr int COLLISION = 2 + 4 * MAP_CELLS;

// One value as the file stores it: byte 26 is never used.
unsigned char stored(int value) {
    return static_cast<unsigned char>(value < 26 ? value : value + 1);
}

// The start-up map's file: 26 x 25, empty layers, a closed border. It holds
// no value 10, so it is as long as its values.
Bytes start_up_map_file() {
    Bytes b(2 + 7 * MAP_CELLS, 0);
    b[0] = stored(26);
    b[1] = stored(25);
    for (int r = 0; r < 25; r++)
        for (int c = 0; c < 26; c++)
            b[COLLISION + c + 26 * r] = (r == 0 || r == 24 || c == 0 || c == 25) ? 1 : 0;
    return b;
}

// The start-up prefab of slot 1 stamped with its top-left at `cell`.
void stamp_start_up_prefab(Bytes& b, int cell = EDIT_CELL) {
    const int tiles6[] = {56, 57, 58, 59}, tiles5[] = {60, 61, 62, 63};
    const int rows6[] = {cell, cell + 1, cell + 26, cell + 27};
    for (int i = 0; i < 4; i++) {
        b[LAYER6 + rows6[i]] = stored(tiles6[i]);
        b[LAYER5 + rows6[i] + 52] = stored(tiles5[i]);
    }
    b[COLLISION + cell + 78] = 1;
    b[COLLISION + cell + 79] = 1;
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The first differing offset, or -1 when the two are equal.
long first_difference(const Bytes& a, const Bytes& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

class EditorE2E : public GameE2E {
protected:
    bool running() { return game_->process().running(); }

    // The fixture's waits, on this test's game.
    bool shows(ScreenFrame frame, bool shown = true, int timeout_ms = 5000) {
        return GameE2E::shows(*game_, frame, shown, timeout_ms);
    }
    bool field_reads(ScreenPoint at, const std::string& text) { return GameE2E::field_reads(*game_, at, text); }

    // Opens a file prompt with `button`, types `name` and confirms; the
    // prompt has gone and the panel under it is back when this returns true.
    bool prompt(ScreenPoint button, ScreenPoint text_at, const std::string& name, ScreenFrame panel) {
        return click(button) && shows(FILE_PROMPT_FRAME) && type_text(display(), name) &&
               field_reads(text_at, name) && click(PROMPT_CONFIRM) && shows(FILE_PROMPT_FRAME, false) &&
               shows(panel);
    }

    std::string path(const std::string& name) const { return game_->run_path() + "/" + name; }

    // Saves the map under `name` through the Save Map prompt and waits until
    // the file is there, as a whole: the editor writes it beside its name
    // and renames it into place.
    Bytes save_map_as(const std::string& name) {
        std::remove(path(name).c_str());
        EXPECT_TRUE(prompt(MAP_SAVE, MAP_PROMPT_TEXT, name, MAP_PANEL_FRAME)) << "saving " << name;
        EXPECT_TRUE(wait_until([&] { return file_size(path(name)) > 0; }, [&] { return running(); }, 5000))
            << name << " never appeared";
        return read_file(path(name));
    }

    // One press of Ctrl and `key`; true when the saved map then equals `expected`.
    bool press_until_saved(const std::string& keys, const Bytes& expected) {
        if (!hold_key(display(), keys, 150))
            return false;
        return first_difference(save_map_as("undo.map"), expected) == -1;
    }

    // Opens the map editor from the game.
    void open_map_editor() {
        const bool paused = hold_key(display(), "F12", 60) && shows(PAUSE_FRAME, true, 4000);
        ASSERT_TRUE(paused) << "no pause menu";
        ASSERT_TRUE(click(LEVEL_EDITOR_BUTTON));
        ASSERT_TRUE(shows(PAUSE_FRAME, false));
        ASSERT_TRUE(shows(MAP_PANEL_FRAME)) << "no map editor panel";
    }

    // Clicks `at` once; true when the saved map is then `after` (and not
    // `before`, nor anything else).
    bool click_saves(ScreenPoint at, const Bytes& before, const Bytes& after) {
        if (!click(at))
            return false;
        const Bytes saved = save_map_as("step.map");
        return first_difference(saved, before) != -1 && first_difference(saved, after) == -1;
    }

    // Holds Ctrl down and presses `key` `count` times, 120 ms apart, in one
    // xdotool run: Ctrl is never let go in between.
    bool presses_with_ctrl_held(const std::string& key, int count) {
        std::vector<std::string> args = {"xdotool", "keydown", "--delay", "0", "ctrl"};
        for (int i = 0; i < count; i++) {
            args.insert(args.end(), {"sleep", "0.12", "keydown", "--delay", "0", key, "sleep", "0.06", "keyup",
                                     "--delay", "0", key});
        }
        args.insert(args.end(), {"sleep", "0.12", "keyup", "--delay", "0", "ctrl"});
        return run_tool(args, display_env(display()), 3000 + 200 * count) == 0;
    }

    std::unique_ptr<GameSession> game_;
};

// Five edits (values raised, prefabs stamped, the view moved between them),
// then five Ctrl+Z with Ctrl held all along: each press takes one edit back,
// so the map is the start-up map again; five Ctrl+Y put every edit back.
TEST_F(EditorE2E, FiveUndosAndFiveRedosInARowWithCtrlHeld) {
    game_ = start();
    ASSERT_EQ(reach_play(*game_), "");
    ASSERT_NO_FATAL_FAILURE(open_map_editor());

    const Bytes start = start_up_map_file();
    ASSERT_EQ(first_difference(save_map_as("start.map"), start), -1);

    constexpr ScreenPoint MOVE_LEFT_32{50, 432};
    Bytes step1 = start;
    step1[LAYER1 + EDIT_CELL] = stored(1);
    Bytes step2 = step1;
    stamp_start_up_prefab(step2, EDIT_CELL);
    Bytes step3 = step2;
    step3[LAYER1 + EDIT_CELL - 1] = stored(1);
    Bytes step4 = step3;
    stamp_start_up_prefab(step4, EDIT_CELL - 1);
    Bytes step5 = step4;
    step5[LAYER1 + EDIT_CELL - 1] = stored(2);

    ASSERT_TRUE(click_saves(RAISE_VALUE, start, step1)) << "raise 1";
    ASSERT_TRUE(click_saves(STAMP_1, step1, step2)) << "stamp 1";
    ASSERT_TRUE(click(MOVE_LEFT_32));  // the marker one column left
    ASSERT_TRUE(click_saves(RAISE_VALUE, step2, step3)) << "raise 2";
    ASSERT_TRUE(click_saves(STAMP_1, step3, step4)) << "stamp 2";
    ASSERT_TRUE(click_saves(RAISE_VALUE, step4, step5)) << "raise 3";

    ASSERT_TRUE(presses_with_ctrl_held("z", 5));
    EXPECT_EQ(first_difference(save_map_as("undone.map"), start), -1) << "five Ctrl+Z did not undo five edits";
    ASSERT_TRUE(presses_with_ctrl_held("y", 5));
    EXPECT_EQ(first_difference(save_map_as("redone.map"), step5), -1) << "five Ctrl+Y did not redo five edits";
    ASSERT_TRUE(running());
}

TEST_F(EditorE2E, SaveEditStampUndoRefuseABadMapAndSaveANewPrefab) {
    game_ = start();
    ASSERT_EQ(reach_play(*game_), "");

    // F12, "Level Editor": the editor's panel over the map.
    bool paused = hold_key(display(), "F12", 60) && shows(PAUSE_FRAME, true, 4000);
    ASSERT_TRUE(paused) << "no pause menu";
    ASSERT_TRUE(click(LEVEL_EDITOR_BUTTON));
    ASSERT_TRUE(shows(PAUSE_FRAME, false));
    ASSERT_TRUE(shows(MAP_PANEL_FRAME)) << "no map editor panel";

    // "Save Map": exactly the start-up map.
    Bytes expected = start_up_map_file();
    ASSERT_EQ(expected.size(), 4552u);
    const Bytes start = save_map_as("start.map");
    EXPECT_EQ(start.size(), expected.size());
    EXPECT_EQ(first_difference(start, expected), -1);
    EXPECT_EQ(start[0], 27);
    EXPECT_EQ(start[1], 25);

    // The raise button held: one step per frame up to 74, where it stops.
    // Held again if a slow machine ran fewer frames than the hold lasted.
    Bytes raised;
    for (int hold = 0; hold < 3; hold++) {
        ASSERT_TRUE(click(RAISE_VALUE, 3500));
        raised = save_map_as("raised.map");
        if (raised.size() > LAYER1 + EDIT_CELL && raised[LAYER1 + EDIT_CELL] == stored(74))
            break;
    }
    expected[LAYER1 + EDIT_CELL] = stored(74);
    EXPECT_EQ(first_difference(raised, expected), -1);

    // Prefab 1 stamped at the edit cell; a held button stamps the same again.
    ASSERT_TRUE(click(STAMP_1));
    Bytes stamped = expected;
    stamp_start_up_prefab(stamped);
    const Bytes edited = save_map_as("edited.map");
    EXPECT_EQ(first_difference(edited, stamped), -1);

    // Ctrl+Z takes the stamp back, Ctrl+Y puts it in again.
    EXPECT_TRUE(press_until_saved("ctrl+z", expected)) << "Ctrl+Z did not take the stamp back";
    EXPECT_TRUE(press_until_saved("ctrl+y", stamped)) << "Ctrl+Y did not redo the stamp";

    // A map that ends early: the reader's box, and the map stays as it was.
    {
        std::ofstream bad(path("bad.map"), std::ios::binary);
        const unsigned char head[] = {stored(26), stored(25), 1, 2, 3};
        bad.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    ASSERT_TRUE(click(MAP_LOAD));
    ASSERT_TRUE(shows(FILE_PROMPT_FRAME));
    ASSERT_TRUE(type_text(display(), "bad.map"));
    ASSERT_TRUE(field_reads(MAP_PROMPT_TEXT, "bad.map"));
    ASSERT_TRUE(click(PROMPT_CONFIRM));
    ASSERT_TRUE(shows(MESSAGE_FRAME)) << "no message box for a bad map";
    ASSERT_TRUE(click(MESSAGE_OK));
    ASSERT_TRUE(shows(MESSAGE_FRAME, false));
    ASSERT_TRUE(shows(MAP_PANEL_FRAME));
    ASSERT_TRUE(running());
    EXPECT_EQ(first_difference(save_map_as("after_bad.map"), stamped), -1) << "the bad map changed the world";

    // The prefab editor: "New" 3 x 2, cell 5 on layer 4, "Save".
    ASSERT_TRUE(click(PREFAB_EDIT));
    ASSERT_TRUE(shows(PREFAB_PANEL_FRAME)) << "no prefab editor";
    ASSERT_TRUE(click(PREFAB_NEW));
    ASSERT_TRUE(shows(NEW_PREFAB_FRAME));
    ASSERT_TRUE(type_text(display(), "3"));
    ASSERT_TRUE(field_reads(PREFAB_PROMPT_TEXT, "3"));
    ASSERT_TRUE(click(NEW_HEIGHT_FIELD));
    ASSERT_TRUE(type_text(display(), "2"));
    ASSERT_TRUE(field_reads(ScreenPoint{113, 185}, "2"));
    ASSERT_TRUE(click(NEW_CREATE));
    ASSERT_TRUE(shows(NEW_PREFAB_FRAME, false));
    ASSERT_TRUE(shows(PREFAB_PANEL_FRAME));
    // Selecting a cell and choosing a layer give the same on every repeat.
    ASSERT_TRUE(click(PREFAB_CELL_5));
    ASSERT_TRUE(click(PREFAB_LAYER_4));
    std::remove(path("new.pfb").c_str());
    ASSERT_TRUE(prompt(PREFAB_SAVE, PREFAB_PROMPT_TEXT, "new.pfb", PREFAB_PANEL_FRAME));
    ASSERT_TRUE(wait_until([&] { return file_size(path("new.pfb")) > 0; }, [&] { return running(); }, 5000));
    Bytes prefab(1024, 0);
    prefab[0] = 3;
    prefab[1] = 2;
    prefab[2 + 2 * 4] = 4;  // cell 5's layer code; its tile stays 0
    EXPECT_EQ(first_difference(read_file(path("new.pfb")), prefab), -1);

    // "Exit", then "Continue": the game goes on and quits with 0.
    ASSERT_TRUE(click(PREFAB_EXIT, 20));
    ASSERT_TRUE(shows(PREFAB_PANEL_FRAME, false));
    ASSERT_TRUE(shows(MAP_PANEL_FRAME));
    ASSERT_TRUE(click(MAP_CONTINUE));
    ASSERT_TRUE(shows(MAP_PANEL_FRAME, false));
    // The game draws the edited map: the stamp's tile 56 on layer 6 over
    // cell (10, 6), at (288, 193) from the start position.
    const Rgb tile56{40 + 2 * 56, 40, 200 - 2 * 56};
    LiveScreen live(xvfb_->framebuffer_path());
    EXPECT_TRUE(wait_until([&] { return near(live.at(295, 200), tile56) && near(live.at(318, 222), tile56); },
                           [&] { return running(); }, 5000))
        << "the game does not show the stamp";
    paused = hold_key(display(), "F12", 60) && shows(PAUSE_FRAME, true, 4000);
    ASSERT_TRUE(paused) << "the game did not go on after the editor";
    ASSERT_TRUE(click_at(display(), PAUSE_QUIT_BUTTON.x, PAUSE_QUIT_BUTTON.y));
    EXPECT_EQ(game_->process().wait(5000), 0) << "output: " << game_->output();
}

// The editor's keys on the real binary: T shows the palette and a click on
// tile 19 sets the marker's cell; F spreads it over the whole grass field;
// M shows the whole map and a click on cell (3, 20) moves the view there,
// where the raise button then raises that cell.
TEST_F(EditorE2E, PaletteFillAndWholeMapFromTheKeyboard) {
    game_ = start();
    ASSERT_EQ(reach_play(*game_), "");
    ASSERT_NO_FATAL_FAILURE(open_map_editor());
    Bytes expected = start_up_map_file();
    ASSERT_EQ(first_difference(save_map_as("start.map"), expected), -1);

    LiveScreen live(xvfb_->framebuffer_path());
    const Rgb black{0, 0, 0};
    // Each picture is shown until a click: the backdrop beside it stays.
    auto key_shows = [&](const char* key, ScreenPoint backdrop) {
        if (!hold_key(display(), key, 60))
            return false;
        return wait_until([&] { return near(live.at(backdrop.x, backdrop.y), black, 4); }, [&] { return running(); },
                          5000);
    };
    // The palette: 15 tiles a row from (50, 120), 36 pixels apart.
    ASSERT_TRUE(key_shows("t", ScreenPoint{84, 200})) << "no palette";  // a gap between tiles
    ASSERT_TRUE(click(ScreenPoint{50 + 36 * 4 + 16, 120 + 36 + 16}));  // tile 19
    ASSERT_TRUE(shows(MAP_PANEL_FRAME));
    expected[LAYER1 + EDIT_CELL] = stored(19);
    ASSERT_EQ(first_difference(save_map_as("picked.map"), expected), -1) << "the palette did not set the cell";

    ASSERT_TRUE(hold_key(display(), "f", 60));
    for (int cell = 0; cell < MAP_CELLS; cell++)
        expected[LAYER1 + cell] = stored(19);
    EXPECT_TRUE(wait_until([&] { return first_difference(save_map_as("filled.map"), expected) == -1; },
                           [&] { return running(); }, 5000))
        << "F did not fill the field";

    // The whole map: 17 pixels a cell from (99, 27) to (540, 451), a black
    // border around.
    ASSERT_TRUE(key_shows("m", ScreenPoint{542, 300})) << "no whole map";
    ASSERT_TRUE(click(ScreenPoint{99 + 17 * 3 + 8, 27 + 17 * 20 + 8}));
    ASSERT_TRUE(shows(MAP_PANEL_FRAME));
    ASSERT_TRUE(click(RAISE_VALUE));
    expected[LAYER1 + 3 + 20 * 26] = stored(20);
    EXPECT_TRUE(wait_until([&] { return first_difference(save_map_as("moved.map"), expected) == -1; },
                           [&] { return running(); }, 5000))
        << "the click on the whole map did not move the view to (3, 20)";
    ASSERT_TRUE(running());
}

}  // namespace
