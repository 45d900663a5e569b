// The dialog runner driven by scripted input: results, focus, keys, empty
// fields on opening, the frame and widgets it paints, the saved picture, and
// passes painted only when a key changes what the dialog shows.
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/scripted_input.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_runner.h"
#include "ui/press_latch.h"
#include "ui/text_list.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both corners belong to the dialog: its frame is painted at (400, 300) and the game picture
// starts again at (401, 301).
constexpr int X1 = 100, Y1 = 100, X2 = 400, Y2 = 300;

// Button [1], label button [2], picture button [3], field [4] (field 0),
// field [5] (field 1).
const char TEXTS[] = "M$One$Two\xAC$";
// Positions count from the dialog's corner, so the button at (20, 20) lies at (120, 120) on the
// screen. The numbers that run_dialog returns follow the order of these records, so inserting one
// renumbers those after it.
const std::int32_t LAYOUT[] = {
    WIDGET_BUTTON,         1, 20,  20,       //
    WIDGET_LABEL_BUTTON,   2, 20,  60,       //
    WIDGET_PICTURE_BUTTON, 2, GLOBAL_PICTURE, 150, 20,  //
    WIDGET_FIELD,          20, 100,          //
    WIDGET_FIELD,          20, 140,          //
    LAYOUT_END,
};

// Screen points inside each control of LAYOUT.
constexpr int BUTTON_AT[] = {X1 + 25, Y1 + 25};
constexpr int LABEL_BUTTON_AT[] = {X1 + 25, Y1 + 65};
constexpr int PICTURE_AT[] = {X1 + 155, Y1 + 25};
constexpr int FIELD0_AT[] = {X1 + 25, Y1 + 105};
constexpr int FIELD1_AT[] = {X1 + 25, Y1 + 145};

ScriptStep click(const int* at) { return {at[0], at[1], 1, 0, {}}; }
ScriptStep hover(const int* at) { return {at[0], at[1], 0, 0, {}}; }
// Sets the queued keys alone; the mouse, KEY_TILDE and the close flag keep the defaults of
// ScriptStep.
ScriptStep keys(const std::string& typed) {
    ScriptStep s;
    for (char c : typed)
        s.keys.push_back(char_key(c));
    return s;
}
ScriptStep abort_step() { return {0, 0, 0, 1, {}}; }

// Reads item k from the toolkit's shared entry list, which still holds the typed text after
// run_dialog has returned. The next opening empties it, so read it before running another dialog.
std::string entry(int k) {
    char text[DIALOG_ITEM_BUFFER];
    text_list_get(dialog_entry_list, text, k);
    return text;
}

class DialogRunner : public DialogTest {
protected:
    // Installs the script before the dialog opens, because the opening itself already reads input.
    // The script is passed by reference and its counters are read by the tests afterwards.
    int run(Script& script, DialogLayout layout = LAYOUT, std::span<const char> texts = TEXTS) {
        use_script(script);
        return run_dialog(layout, texts, X1, Y1, X2, Y2);
    }
};

TEST_F(DialogRunner, AClickEndsTheDialogWithTheControlNumber) {
    struct Case {
        const char* name;
        const int* at;
        int result;
    } cases[] = {
        {"button", BUTTON_AT, 1},
        {"label button", LABEL_BUTTON_AT, 2},
        {"picture button", PICTURE_AT, 3},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = {hover(c.at), hover(c.at), click(c.at)};
        EXPECT_EQ(run(script), c.result) << c.name;
        // Each of the two hover steps ends in a wait; the click then returns without a third.
        EXPECT_EQ(script.waits, 2) << c.name;   // a button that is up does nothing
        EXPECT_EQ(script.passes, 1) << c.name;  // and shows nothing new
        EXPECT_EQ(script.ran_out, 0) << c.name;
        EXPECT_EQ(script.pointer_shown, 0) << c.name << ": the pointer is hidden on return";
        EXPECT_EQ(script.pointer_hidden_at_present, 1) << c.name;
    }
}

// A press is used up by the dialog it ends. The latch outlives run_dialog, so a button that is
// still down must not end the next dialog as well.
TEST_F(DialogRunner, AButtonHeldIntoTheNextOpeningEndsItOnlyWhenPressedAgain) {
    Script script;
    script.steps = {click(BUTTON_AT)};
    EXPECT_EQ(run(script), 1);
    // Opened again and again with the button still down: every opening
    // waits until the script ends (KEY_TILDE then) or a new press comes.
    for (int opening = 2; opening <= 3; opening++) {
        // A fresh script for each opening, marked as continuing, so that the held button carries
        // over from the dialog before.
        Script again;
        again.continues = true;
        again.steps = {click(BUTTON_AT), click(BUTTON_AT)};
        EXPECT_EQ(run(again), DIALOG_ABORTED) << opening;
        EXPECT_EQ(again.ran_out, 1) << opening;
        // Sets the latch back to a single held press on the button, so that opening 3 starts from
        // the same state as opening 2.
        release_everything();
        latch_button(PRESS_MOUSE_LEFT, true, BUTTON_AT[0], BUTTON_AT[1], script_now());
    }
    Script pressed_again;
    pressed_again.continues = true;
    // The hover step lets the button up, which makes the second click a new press. The held click
    // and the hover account for the two waits.
    pressed_again.steps = {click(BUTTON_AT), hover(BUTTON_AT), click(BUTTON_AT)};
    EXPECT_EQ(run(pressed_again), 1);
    EXPECT_EQ(pressed_again.waits, 2);
    EXPECT_EQ(pressed_again.ran_out, 0);
}

// KEY_TILDE and the press arrive in the same step, and the abort must win: over the button the
// result would otherwise be 1. The single pass shows that the dialog is painted once before it
// ends.
TEST_F(DialogRunner, TildeAbortsEvenWithTheButtonDownOverAControl) {
    for (const int* at : {BUTTON_AT, FIELD0_AT}) {
        Script script;
        ScriptStep step = click(at);
        step.tilde = 1;
        script.steps = {step};
        EXPECT_EQ(run(script), DIALOG_ABORTED);
        EXPECT_EQ(script.passes, 1);
    }
}

// The request comes with the second step, after one wait. The last case fixes the precedence: with
// KEY_TILDE down as well, the result is DIALOG_CLOSED and not DIALOG_ABORTED.
TEST_F(DialogRunner, ACloseRequestEndsTheDialogWhateverElseIsDown) {
    struct Case {
        const char* name;
        ScriptStep step;
    } cases[] = {
        {"nothing else", {0, 0, 0, 0, {}, 1}},
        {"the button over a control", {BUTTON_AT[0], BUTTON_AT[1], 1, 0, {}, 1}},
        {"KEY_TILDE as well", {0, 0, 0, 1, {}, 1}},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = {hover(BUTTON_AT), c.step};
        EXPECT_EQ(run(script), DIALOG_CLOSED) << c.name;
        EXPECT_EQ(script.waits, 1) << c.name;
        EXPECT_EQ(script.ran_out, 0) << c.name;
    }
}

// The "a" typed before any focus goes to field 1, the first field clicked, and "b" joins it there;
// "c" goes to field 0. That makes three keys taken and four passes in all, so moving the focus, or
// clicking the field that already has it, paints nothing.
TEST_F(DialogRunner, AClickOnAFieldMovesTheFocusAndNeverEndsTheDialog) {
    Script script;
    // The first control is a button: keys wait in the queue until a field is clicked.
    script.steps = {keys("a"), click(FIELD1_AT), keys("b"), {}, click(FIELD0_AT), keys("c"),
                    click(FIELD0_AT), {}, click(BUTTON_AT)};
    // Starts at -1 so that the check below also fails if no pass is ever presented.
    int read_at_first_pass = -1;
    script.on_present = [&](BITMAP*, int pass) {
        if (pass == 0)
            read_at_first_pass = script.keys_read;
    };
    EXPECT_EQ(run(script), 1);
    EXPECT_EQ(read_at_first_pass, 0);
    EXPECT_EQ(script.passes, 4) << "the first pass and one for each key a field took";
    EXPECT_EQ(entry(0), "c");
    EXPECT_EQ(entry(1), "ab");
}

// Three steps give five passes, so the queue is worked off without a new step for every key.
// Recording field 0 at each present catches both a pass that takes two keys and a pass that shows
// nothing new.
TEST_F(DialogRunner, OneQueuedKeyAtMostPerPass) {
    Script script;
    ScriptStep first = click(FIELD0_AT);
    first.keys = {char_key('a'), char_key('b'), char_key('c'), char_key('d')};
    std::vector<std::string> shown;
    script.on_present = [&](BITMAP*, int) { shown.push_back(entry(0)); };
    script.steps = {first, {}, abort_step()};
    EXPECT_EQ(run(script), DIALOG_ABORTED);
    // Pass 0 had no field focused yet; then a pass for each key, one by one.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "a", "ab", "abc", "abcd"}));
    EXPECT_EQ(script.keys_read, 4);
    EXPECT_EQ(script.queue.size(), 0u);
}

// Keys that no field can take stay queued for whoever reads next: "ab" and "c" leave three there.
TEST_F(DialogRunner, ALayoutWithoutFieldsTakesNoKeyFromTheQueue) {
    const std::int32_t buttons[] = {WIDGET_BUTTON, 1, 20, 20, WIDGET_BUTTON, 1, 20, 60, LAYOUT_END};
    Script script;
    script.steps = {keys("ab"), keys("c"), abort_step()};
    EXPECT_EQ(run(script, buttons), DIALOG_ABORTED);
    EXPECT_EQ(script.keys_read, 0);
    EXPECT_EQ(script.queue.size(), 3u);
}

TEST_F(DialogRunner, EveryDialogOpensWithEmptyFields) {
    // The list is filled to its last byte, so a partial clear would show in the comparison at the
    // end. The copy of 10 bytes leaves out the literal's terminating zero.
    std::memset(dialog_entry_list, 'x', sizeof dialog_entry_list);
    std::memcpy(dialog_entry_list, "left$over$", 10);
    Script script;
    script.keys_before_open = {char_key('q'), char_key('r')};  // discarded on opening
    // The click gives field 0 the focus, so "q" and "r" would be typed into it if the opening had
    // not thrown them away.
    script.steps = {click(FIELD0_AT), {}, abort_step()};
    int text_pixels = -1;
    script.on_present = [&](BITMAP* picture, int) {
        // 60 rows from Y1 + 100 cover both fields, whose 20-pixel boxes start at 100 and 140.
        text_pixels = count_pixels(picture, X1 + 20, Y1 + 100, 300, 60, white);
    };
    EXPECT_EQ(run(script), DIALOG_ABORTED);
    EXPECT_EQ(text_pixels, 0);
    EXPECT_EQ(script.keys_read, 0);
    // An item ends at its '$', so a list of nothing but '$' reads as empty for every field.
    EXPECT_EQ(std::string(dialog_entry_list, sizeof dialog_entry_list), std::string(1024, '$'));
}

// Fields are items of one shared list, found by counting '$'. After "x" the list begins "$x$"; the
// '$' typed into field 0 makes it "$$x$", so field 1 now reads the empty item 1 and "x" has become
// item 2.
TEST_F(DialogRunner, TypedTextStaysInTheEntryListAndADollarSplitsItems) {
    Script script;
    script.steps = {click(FIELD1_AT), keys("x"), click(FIELD0_AT), keys("$"), {}, abort_step()};
    int field1_text = -1, passes_with_x = 0;
    script.on_present = [&](BITMAP* picture, int) {
        field1_text = count_pixels(picture, X1 + 20, Y1 + 140, 300, 20, white);
        // Adds 1 for each pass in which field 1 shows any white text pixel.
        passes_with_x += field1_text > 0;
    };
    EXPECT_EQ(run(script), DIALOG_ABORTED);
    // Field 0's '$' ended its item there: field 1's "x" moved one item on.
    EXPECT_EQ(entry(0), "");
    EXPECT_EQ(entry(1), "");
    EXPECT_EQ(entry(2), "x");
    EXPECT_EQ(passes_with_x, 1) << "field 1 showed its x until field 0's '$' came";
    EXPECT_EQ(field1_text, 0);
}

TEST_F(DialogRunner, PaintsTheFrameTitleStripAndEveryWidgetAtTheFramesOffset) {
    const char texts[] = "M$One$Two\xAC$";
    const std::int32_t layout[] = {
        WIDGET_CAPTION, 1, 20, 20,                           //
        WIDGET_BUTTON, 1, 20, 60,                            //
        WIDGET_FIELD, 20, 100,                               //
        WIDGET_LABEL, 9, 20, 140,                            // an item the texts do not hold
        WIDGET_PICTURE, SOURCE_TILESET, TILESET_PICTURE, 150, 20,  //
        LAYOUT_END,
    };
    // The points walk inwards from each corner: black, grey and light lines of one pixel each,
    // then the backdrop. The title strip is sampled at X1 + 250, clear of the one-letter title.
    // The missing label item gives a 6 x 12 box: from (20, 140) its far corner is (26, 152), and
    // column 27 is backdrop again.
    struct Point {
        const char* what;
        int x, y;
        int colour;
    } points[] = {
        {"frame corner", X1, Y1, black},
        {"frame corner", X2, Y2, black},
        {"frame inner line", X1 + 1, Y1 + 1, frame_grey},
        {"frame inner line", X2 - 1, Y2 - 1, frame_grey},
        {"frame light line", X1 + 2, Y1 + 2, light},
        {"frame light line", X2 - 2, Y2 - 2, light},
        {"frame backdrop", X1 + 3, Y1 + 3, backdrop},
        {"frame backdrop", X2 - 3, Y2 - 3, backdrop},
        {"title strip's last row", X1 + 250, Y1 + 13, light},
        {"under the title strip", X1 + 250, Y1 + 14, backdrop},
        {"outside", X2 + 1, Y2 + 1, game},
        {"outside", X1 - 1, Y1, game},
        {"caption", X1 + 20, Y1 + 20, black},
        {"button", X1 + 20, Y1 + 60, white},
        {"field", X1 + 20, Y1 + 100, black},
        {"field face", X1 + 200, Y1 + 110, light},
        {"empty label's corner", X1 + 26, Y1 + 152, white},
        {"beside the empty label", X1 + 27, Y1 + 152, backdrop},
        {"picture", X1 + 155, Y1 + 25, yellow},
    };
    Script script;
    // One step is enough, since the first pass is painted before the abort is acted on.
    script.steps = {abort_step()};
    run(script, layout, texts);
    for (const Point& p : points)
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.what << " (" << p.x << ", " << p.y << ")";
    EXPECT_GT(count_pixels(back_buffer, X1 + 5, Y1 + 5, 8, 8, white), 0) << "the title";
}

// Without the saved copy the dialog must go on working, only with the last pass left around it.
// The frame is painted anew on each pass, so its corner is black in both cases.
TEST_F(DialogRunner, TheSavedGamePictureIsRestoredUnderTheDialogEachPass) {
    struct Case {
        const char* name;
        int fail_create;
        int restored;  // the game colour comes back outside the frame
    } cases[] = {
        {"with the saved copy", 0, 1},
        {"without it the dialog repaints over the last pass", 1, 0},
    };
    for (const Case& c : cases) {
        // The case before left its red fill in the buffer, and the dialog saves whatever it finds
        // there on opening.
        clear_to_color(back_buffer, game);
        Script script;
        // A 1 makes the bitmap for the saved copy fail to be created; 0 lets it succeed.
        script.fail_create_bitmap = c.fail_create;
        // The click on a field and the key typed into it make a second pass.
        script.steps = {click(FIELD0_AT), keys("a"), abort_step()};
        int outside = -1, corner = -1;
        script.on_present = [&](BITMAP* picture, int pass) {
            // Pass 0 was flooded with red after its samples would have been taken, so at (10, 10)
            // pass 1 shows the game colour if the copy was put back and red if it was not.
            if (pass == 1) {
                outside = getpixel(picture, 10, 10);
                corner = getpixel(picture, X1, Y1);
            }
            clear_to_color(picture, red);  // what a pass leaves must not show in the next
        };
        EXPECT_EQ(run(script), DIALOG_ABORTED) << c.name;
        EXPECT_EQ(outside, c.restored ? game : red) << c.name;
        EXPECT_EQ(corner, black) << c.name;
    }
}

TEST_F(DialogRunner, WithoutABackBufferItStillRunsAndReturns) {
    destroy_bitmap(back_buffer);
    // The context points at this variable, so clearing it is what takes the target away; left as
    // it was, it would name a freed bitmap.
    back_buffer = nullptr;
    Script script;
    script.steps = {keys("a"), click(FIELD0_AT), keys("b"), click(BUTTON_AT)};
    EXPECT_EQ(run(script), 1);
    EXPECT_EQ(entry(0), "ab");  // "a" waited in the queue until the field had the focus
    // Gives the fixture a back buffer of its usual size again, which TearDown then destroys.
    back_buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
}

// The unknown word must stop painting and hit testing alike. The click on the second button's
// place therefore ends nothing, and the next step has to abort the dialog.
TEST_F(DialogRunner, AnUnknownKindEndsTheLayout) {
    const std::int32_t layout[] = {
        WIDGET_BUTTON, 1, 20, 20, 0x999, 0, 0, 0, WIDGET_BUTTON, 1, 20, 60, LAYOUT_END,
    };
    const int second_button[] = {X1 + 25, Y1 + 65};  // the record after the unknown word
    Script script;
    script.steps = {click(second_button), abort_step()};
    EXPECT_EQ(run(script, layout), DIALOG_ABORTED);
    EXPECT_EQ(pixel(X1 + 20, Y1 + 20), white);     // the first button is drawn
    EXPECT_EQ(pixel(X1 + 20, Y1 + 60), backdrop);  // the second is not
}

}  // namespace

namespace {

// Random layouts and texts in buffers of their exact size (so that a
// sanitizer build sees any read past them) run one pass each.
TEST_F(DialogRunner, RandomLayoutsAndTextsStayInsideTheirBuffers) {
    // The fixed seed repeats the same rounds on each run, so a failing round number can be run
    // again.
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        // The lowest 8 bits are dropped because they repeat quickly in a generator of this kind;
        // the result lies in 0 to bound - 1.
        return (seed >> 8) % bound;
    };
    const std::int32_t words[] = {WIDGET_CAPTION, WIDGET_BUTTON, WIDGET_FIELD, WIDGET_LABEL,
                                  WIDGET_LABEL_BUTTON, WIDGET_PICTURE, WIDGET_PICTURE_BUTTON,
                                  LAYOUT_END, 0, 1, 2, 22, -1, 999, INT32_MAX, INT32_MIN};
    const char bytes[] = {'$', '~', '\xAC', 'W', ' ', '\0', '\x7F', '\xFF'};
    for (int round = 0; round < 500; round++) {
        // 0 to 39 words, so empty layouts and records cut off by the buffer's end both occur.
        std::vector<std::int32_t> layout(next(40));
        for (std::int32_t& w : layout)
            w = next(3) == 0 ? static_cast<std::int32_t>(next(700)) - 50 : words[next(16)];
        std::vector<char> texts(next(600));
        for (char& c : texts)
            c = bytes[next(8)];
        Script script;
        ScriptStep step{static_cast<int>(next(640)), static_cast<int>(next(480)), 1, 0, {}};
        step.keys = {char_key('$'), char_key('W')};
        script.steps = {step, step, step};
        use_script(script);
        // The first corner may lie up to 100 pixels off the screen, and the second may fall left
        // of it or above it, so reversed frames are covered too.
        const int result = run_dialog(layout, texts, static_cast<int>(next(640)) - 100,
                                      static_cast<int>(next(480)) - 100, static_cast<int>(next(700)),
                                      static_cast<int>(next(500)));
        // Field hits must never come out as a result. The shortest record, a field, takes 3 words,
        // so 39 words number at most 13 controls.
        EXPECT_TRUE(result == DIALOG_ABORTED || (result >= 1 && result < FIELD_HIT_BASE))
            << "round " << round << " gave " << result;
    }
}

}  // namespace
