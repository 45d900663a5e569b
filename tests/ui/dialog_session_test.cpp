// A dialog's presses driven by scripted input: a press too short for any
// look still acts once, Enter and Tab, a press acts only in the dialog where
// it began, held repeating controls repeat after the delay, end keys, and the
// waits between looks.
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/scripted_input.h"
#include "ui/dialog_runner.h"
#include "ui/dialog_session.h"
#include "ui/text_list.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Runs a small five-control dialog against scripts of pointer positions, clicks and keys, and
// checks which control number ends each run, how many looks found nothing, and what the fields
// hold. A script must be put in use before the dialog runs, since the run takes its input and its
// clock from it. DialogPresses covers single dialogs, where each run stands alone. DialogSessions
// keeps one DialogSession open across many runs, so that waiting presses and the repeat state of a
// held press carry over from one run to the next.
constexpr int X1 = 100, Y1 = 100, X2 = 400, Y2 = 300;

// Label button [1], button [2], field [3] (field 0), button [4], field [5] (field 1).
const char TEXTS[] = "T$One\xAC$Go$Back$";
// Controls are numbered from 1 in layout order, fields included, and that number is a run's
// result. The first number after a button's kind is its text in TEXTS instead, so "Back" is text 3
// but control 4.
const std::int32_t LAYOUT[] = {
    WIDGET_LABEL_BUTTON, 1, 20,  20,   //
    WIDGET_BUTTON,       2, 20,  60,   //
    WIDGET_FIELD,        20, 100,      //
    WIDGET_BUTTON,       3, 150, 60,   //
    WIDGET_FIELD,        20, 140,      //
    LAYOUT_END,
};
// Each point lies a few pixels inside its control: the label button starts at (X1 + 20, Y1 + 20),
// so this one is 3 pixels in from both edges. A change to LAYOUT must move these points too.
constexpr int LABEL_AT[] = {X1 + 23, Y1 + 23};
constexpr int GO_AT[] = {X1 + 25, Y1 + 65};
constexpr int BACK_AT[] = {X1 + 155, Y1 + 65};
constexpr int FIELD0_AT[] = {X1 + 25, Y1 + 105};
constexpr int NOWHERE[] = {X1 + 280, Y1 + 190};

ScriptStep at(const int* p, int button = 0) { return {p[0], p[1], button, 0, {}}; }
// The pointer rests at NOWHERE with the button up, and the click exists only in the list of
// clicks. A dialog that merely compared pointer and button at each look would miss it.
ScriptStep quick_click(const int* p) {
    ScriptStep s = at(NOWHERE);
    s.clicks = {{p[0], p[1]}};
    return s;
}
ScriptStep typed(const std::string& text) {
    ScriptStep s = at(NOWHERE);
    // Newline and tab stand for the Enter and Tab keys, so that a test can write a whole key
    // sequence as plain strings.
    for (char c : text)
        s.keys.push_back(c == '\n' ? scan_key(KEY_ENTER, '\r') : c == '\t' ? scan_key(KEY_TAB, '\t') : char_key(c));
    return s;
}
ScriptStep tilde() { return {NOWHERE[0], NOWHERE[1], 0, 1, {}}; }

// Each text typed in a step of its own, after the keys before it were taken.
std::vector<ScriptStep> typing(std::initializer_list<std::string> texts) {
    std::vector<ScriptStep> steps;
    for (const std::string& t : texts)
        steps.push_back(typed(t));
    return steps;
}

// Field k's text is read from dialog_entry_list, which still holds it after the dialog has closed.
// Read it before another dialog is run.
std::string entry(int k) {
    char text[DIALOG_ITEM_BUFFER];
    text_list_get(dialog_entry_list, text, k);
    return text;
}

class DialogPresses : public DialogTest {
protected:
    int run(Script& script, DialogLayout layout = LAYOUT) {
        use_script(script);
        return run_dialog(layout, TEXTS, X1, Y1, X2, Y2);
    }
};

TEST(DialogControls, FirstButtonNextFieldAndFields) {
    // Holds a label button and a picture button only. Neither counts for dialog_first_button, so
    // the answer there is 0, meaning none.
    const std::int32_t no_fields[] = {WIDGET_LABEL_BUTTON, 1, 0, 0, WIDGET_PICTURE_BUTTON, 2, 0, 40, 0, LAYOUT_END};
    EXPECT_EQ(dialog_first_button(LAYOUT), 2) << "the label button is no button";
    EXPECT_EQ(dialog_first_button(no_fields), 0);
    // The search starts after the focus and wraps: from 5, the last control, it comes round to 3.
    // A focus that is no control, such as 0 or 99, gives the first field as well.
    struct Case { int focus, next; } cases[] = {{1, 3}, {2, 3}, {3, 5}, {4, 5}, {5, 3}, {0, 3}, {99, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(dialog_next_field(LAYOUT, c.focus), c.next) << "from " << c.focus;
    // With no field to go to, the focus stays where it was.
    EXPECT_EQ(dialog_next_field(no_fields, 1), 1);
    // Goes one past both ends of the five controls, so that 0 and 6 are checked to be no fields.
    for (int control = 0; control <= 6; control++)
        EXPECT_EQ(dialog_control_is_field(LAYOUT, control), control == 3 || control == 5) << control;
}

TEST_F(DialogPresses, APressShorterThanAnyLookActsOnce) {
    struct Case {
        const char* name;
        std::vector<ScriptStep> steps;
        int result;
        int waits;  // looks that found nothing before the press
    } cases[] = {
        {"on a button", {at(NOWHERE), quick_click(GO_AT)}, 2, 1},
        {"on a label button", {at(NOWHERE), at(NOWHERE), quick_click(LABEL_AT)}, 1, 2},
        {"on a field, then a button, in one look", {[] {
             ScriptStep s = at(NOWHERE);
             // Both clicks arrive in one look and are handled in order. The one on the field does
             // not end the run, so the one on "Back" still gives 4 without a wait between them.
             s.clicks = {{FIELD0_AT[0], FIELD0_AT[1]}, {BACK_AT[0], BACK_AT[1]}};
             return s;
         }()},
         4, 0},
        {"on nothing: the dialog goes on", {quick_click(NOWHERE), at(NOWHERE), tilde()}, DIALOG_ABORTED, 2},
        {"KEY_TILDE tapped", {at(NOWHERE), [] {
             ScriptStep s = at(NOWHERE);
             s.keys = {scan_key(KEY_TILDE, '`')};
             return s;
         }()},
         DIALOG_ABORTED, 1},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = c.steps;
        EXPECT_EQ(run(script), c.result) << c.name;
        // The wait count shows at which look the run ended. Two empty looks before the click on
        // the label button give 2, and a press acted on at the first look gives 0.
        EXPECT_EQ(script.waits, c.waits) << c.name;
        EXPECT_EQ(script.passes, 1) << c.name << ": nothing changed what the dialog shows";
        EXPECT_EQ(script.ran_out, 0) << c.name;
    }
}

// With the focus at 1, Tab goes to control 3, then 5, then back to 3. In the case that goes round,
// "a" lands in field 0, "b" in field 1 and "c" behind the "a", which leaves "ac" and "b".
TEST_F(DialogPresses, EnterPressesTheFirstButtonAndTabMovesBetweenFields) {
    struct Case {
        const char* name;
        std::vector<ScriptStep> steps;
        int result;
        const char* field0;
        const char* field1;
    } cases[] = {
        // Focus 1 is the label button: typed keys wait until a field has it.
        {"Enter alone", typing({"\n"}), 2, "", ""},
        {"Tab to the first field, type, Enter", typing({"\t", "ab", "\n"}), 2, "ab", ""},
        {"Tab on to the second field", typing({"\t", "ab", "\t", "cd", "\n"}), 2, "ab", "cd"},
        {"Tab round to the first again", typing({"\t", "a", "\t", "b", "\t", "c", "\n"}), 2, "ac", "b"},
        {"keys typed before the first Tab wait for it", typing({"ab", "\t", "\n"}), 2, "ab", ""},
        {"a click on a field, then Tab", [] {
             std::vector<ScriptStep> s = typing({"x", "\t", "y", "\n"});
             // The click goes in front of the typed steps, so field 0 has the focus before "x"
             // comes and the one Tab leads on to field 1.
             s.insert(s.begin(), at(FIELD0_AT, 1));
             return s;
         }(),
         2, "x", "y"},
        {"KEY_TILDE with Enter: aborted", {[] {
             ScriptStep s = typed("\n");
             // Enter and KEY_TILDE come in the same look here. Aborting wins, or the result would
             // be 2.
             s.tilde = 1;
             return s;
         }()},
         DIALOG_ABORTED, "", ""},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = c.steps;
        EXPECT_EQ(run(script), c.result) << c.name;
        EXPECT_EQ(entry(0), c.field0) << c.name;
        EXPECT_EQ(entry(1), c.field1) << c.name;
        EXPECT_EQ(script.ran_out, 0) << c.name;
    }
    // Without a button Enter does nothing.
    const std::int32_t label_only[] = {WIDGET_FIELD, 0, 0, WIDGET_LABEL_BUTTON, 1, 20, 20, LAYOUT_END};
    Script script;
    // The second step is needed to end the run, as Enter finds no button to press. DIALOG_ABORTED
    // instead of a control number proves that Enter was passed over.
    script.steps = {typed("\n"), tilde()};
    EXPECT_EQ(run(script, label_only), DIALOG_ABORTED);
}

TEST_F(DialogPresses, APressActsOnlyInTheDialogWhereItBegan) {
    // The click that ends the first dialog is still held as the second opens
    // with the same button under the pointer: the second waits for a press
    // of its own.
    Script first;
    first.steps = {at(GO_AT, 1)};
    EXPECT_EQ(run(first), 2);
    Script second;
    // Carries the held button over from the first script. The first two looks find it still down,
    // the third finds it released, and only the fourth sees a new press, hence three waits.
    second.continues = true;
    second.steps = {at(GO_AT, 1), at(GO_AT, 1), at(GO_AT), at(GO_AT, 1)};
    EXPECT_EQ(run(second), 2);
    EXPECT_EQ(second.waits, 3) << "ended by the new press alone";

    // A press made between two dialogs belongs to neither.
    tap_key(KEY_ENTER);
    Script third;
    // Had the Enter counted, the run would have ended with 2, the first button, before the tilde
    // step was reached.
    third.steps = {at(NOWHERE), tilde()};
    EXPECT_EQ(run(third), DIALOG_ABORTED);
    EXPECT_EQ(third.ran_out, 0);
}

class DialogSessions : public DialogPresses {
protected:
    // The session is filled in before it begins, and it begins after the base fixture is ready.
    // TearDown goes the other way round, so the session ends while the fixture still stands.
    void SetUp() override {
        DialogPresses::SetUp();
        session.repeating = dialog_control_bit(2);  // "Go" repeats, "Back" does not
        session.end_keys = END_KEYS;
        dialog_session_begin(session);
    }
    void TearDown() override {
        dialog_session_end(session);
        DialogPresses::TearDown();
    }
    // Runs the dialog in the session until the script is used up; each
    // result with the script clock's time and whether it repeated.
    struct Result {
        int control;
        std::uint32_t ms;
        int repeated;
    };
    std::vector<Result> runs(Script& script) {
        use_script(script);
        std::vector<Result> out;
        const std::uint32_t t0 = script_now();
        for (;;) {
            // Each turn is a new run in the same session. The loop relies on the run being aborted
            // once the script is used up, so a script for this helper needs no tilde step.
            const int r = run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2);
            if (r == DIALOG_ABORTED)
                return out;
            out.push_back({r, script_now() - t0, session.repeated});
            // An end key's press is left for the caller, and unless it is taken here the next run
            // would end on it again. If none was waiting, the run ended for a repeat, so the
            // repeat must be due. Asking also marks it as given, which keeps the next run from
            // ending on the same one.
            if (r == DIALOG_KEY && take_presses(session.presses, KEY_Z) == 0) {
                EXPECT_TRUE(press_repeat_due(session.presses, KEY_Z, z_repeat[0], latch_now_ms()));
            }
        }
    }
    // Static, so the span kept in the session points at storage that outlives each test.
    static constexpr int END_KEYS_ARRAY[] = {KEY_Z};
    std::span<const int> END_KEYS{END_KEYS_ARRAY};
    PressRepeat z_repeat[1];
    DialogSession session;
};

TEST_F(DialogSessions, AHeldRepeatingControlRepeatsAfterTheDelayOnceALook) {
    // The looks fall at 0, 100, 200 and so on up to 900 ms. Those at 100 and 200 come before the
    // delay is over and give nothing, which leaves seven repeats.
    Script script;
    // "Go" held for 1 s, ten steps of 100 ms, then released.
    script.steps = std::vector<ScriptStep>(10, at(GO_AT, 1));
    for (ScriptStep& s : script.steps)
        s.ms = 100;
    script.steps.push_back(at(GO_AT));
    script.steps.push_back(at(GO_AT));
    const std::vector<Result> got = runs(script);
    // The press acts at once; from 300 ms on, one repeat at each look.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].control, 2);
    EXPECT_EQ(got[0].ms, 0u);
    EXPECT_EQ(got[0].repeated, 0);
    std::vector<std::uint32_t> repeat_times;
    for (std::size_t i = 1; i < got.size(); i++) {
        EXPECT_EQ(got[i].control, 2);
        EXPECT_EQ(got[i].repeated, 1);
        repeat_times.push_back(got[i].ms);
    }
    EXPECT_EQ(repeat_times, (std::vector<std::uint32_t>{300, 400, 500, 600, 700, 800, 900}));
}

TEST_F(DialogSessions, OnlyRepeatingControlsRepeatAndOnlyUnderThePointer) {
    struct Case {
        const char* name;
        std::vector<ScriptStep> steps;
        std::vector<int> controls;
    } cases[] = {
        {"Back held for a second acts once", std::vector<ScriptStep>(30, at(BACK_AT, 1)), {4}},
        {"a 100 ms press on Go acts once", {at(GO_AT, 1), at(GO_AT, 1), at(GO_AT, 1), at(GO_AT), at(GO_AT)}, {2}},
        {"Go held, moved off for a while and back",
         [] {
             std::vector<ScriptStep> s(3, at(GO_AT, 1));
             // Grows the list from 3 steps to 20, so 17 looks pass with the button held away from
             // "Go". The delay runs out meanwhile, and coming back gives one repeat at once: the
             // second 2.
             s.resize(20, at(NOWHERE, 1));
             s.push_back(at(GO_AT, 1));
             s.push_back(at(GO_AT));
             return s;
         }(),
         {2, 2}},
        {"pressed on nothing and slid onto Go", {at(NOWHERE, 1), at(GO_AT, 1), at(GO_AT, 1), at(GO_AT, 1),
                                                  at(GO_AT, 1), at(GO_AT, 1), at(GO_AT, 1), at(GO_AT, 1),
                                                  at(GO_AT, 1), at(GO_AT, 1), at(GO_AT, 1), at(GO_AT, 1)},
         {}},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = c.steps;
        std::vector<int> controls;
        for (const Result& r : runs(script))
            controls.push_back(r.control);
        EXPECT_EQ(controls, c.controls) << c.name;
    }
}

TEST_F(DialogSessions, AnEndKeyEndsARunAndLeavesItsPressWaiting) {
    Script script;
    ScriptStep z = at(NOWHERE);
    z.keys = {scan_key(KEY_Z, 'z'), scan_key(KEY_Z, 'z')};  // two presses in one look
    script.steps = {at(NOWHERE), z, quick_click(BACK_AT), at(NOWHERE)};
    use_script(script);
    EXPECT_EQ(run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2), DIALOG_KEY);
    EXPECT_EQ(presses_waiting(session.presses, KEY_Z), 2) << "the caller takes them";
    // Nothing was taken after the first run, so the same two presses end this one as well. Only
    // after take_presses can the click on "Back" be reached.
    EXPECT_EQ(run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2), DIALOG_KEY);
    take_presses(session.presses, KEY_Z);
    EXPECT_EQ(run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2), 4);
    EXPECT_EQ(script.ran_out, 0);
}

TEST_F(DialogSessions, AHeldEndKeyEndsARunEachTimeItsRepeatIsDue) {
    // The session and the runs helper share this repeat state: the run ends when a repeat is due,
    // and the helper then marks it as given.
    session.end_key_repeats = z_repeat;
    Script script;
    // Z held for 500 ms, in steps of 50 ms.
    script.steps = std::vector<ScriptStep>(10, [] {
        ScriptStep s = at(NOWHERE);
        s.held = {KEY_Z};
        s.ms = 50;
        return s;
    }());
    script.steps.push_back(at(NOWHERE));
    std::vector<std::uint32_t> times;
    for (const Result& r : runs(script)) {
        EXPECT_EQ(r.control, DIALOG_KEY);
        times.push_back(r.ms);
    }
    // The press, then a repeat at the first look from 300 ms on, then every look.
    EXPECT_EQ(times, (std::vector<std::uint32_t>{0, 300, 350, 400, 450}));
}

TEST_F(DialogSessions, APressBetweenTwoRunsWaitsForTheNext) {
    Script script;
    script.steps = {at(NOWHERE), tilde()};
    use_script(script);
    EXPECT_EQ(run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2), DIALOG_ABORTED);
    // Between the runs (the editor draws its picture, waits for the frame).
    latch_button(PRESS_MOUSE_LEFT, true, BACK_AT[0], BACK_AT[1], script_now());
    latch_button(PRESS_MOUSE_LEFT, false, BACK_AT[0], BACK_AT[1], script_now());
    Script next;
    next.continues = true;
    next.steps = {at(NOWHERE)};
    use_script(next);
    EXPECT_EQ(run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2), 4);
    EXPECT_EQ(next.waits, 0);
}

TEST_F(DialogSessions, ADialogWaitsAFrameForInputOrLessForADueRepeat) {
    Script idle;
    idle.steps = {at(NOWHERE), at(NOWHERE), tilde()};
    use_script(idle);
    EXPECT_EQ(run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2), DIALOG_ABORTED);
    EXPECT_EQ(idle.wait_ms, (std::vector<int>{DIALOG_IDLE_PASS_MS, DIALOG_IDLE_PASS_MS}));

    // Go held: after the press, the waits end when the repeat is due.
    Script held;
    held.steps = std::vector<ScriptStep>(4, at(GO_AT, 1));
    for (ScriptStep& s : held.steps)
        s.ms = 10;
    use_script(held);
    EXPECT_EQ(run_dialog_in(session, LAYOUT, TEXTS, X1, Y1, X2, Y2), 2);
    // The wait is the shorter of the idle pass and the time left to the repeat. 5 ms before the
    // repeat it is 5, and 50 ms after it is 0, not negative. Once the button is up, no repeat is
    // pending and the idle pass applies again.
    EXPECT_EQ(dialog_pass_wait_ms(session, script_now()), DIALOG_IDLE_PASS_MS) << "300 ms away";
    EXPECT_EQ(dialog_pass_wait_ms(session, script_now() + PRESS_REPEAT_DELAY_MS - 5), 5);
    EXPECT_EQ(dialog_pass_wait_ms(session, script_now() + PRESS_REPEAT_DELAY_MS + 50), 0);
    release_everything();
    EXPECT_EQ(dialog_pass_wait_ms(session, script_now() + PRESS_REPEAT_DELAY_MS + 50), DIALOG_IDLE_PASS_MS);
}

}  // namespace
