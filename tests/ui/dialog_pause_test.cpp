// The pause between dialog passes: an idle dialog sleeps a whole frame
// between passes, any change of input ends the pause after one sleep.
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/scripted_input.h"
#include "ui/dialog_pause.h"
#include "ui/dialog_runner.h"

#include <cstdint>
#include <vector>

namespace {

using DialogPause = DialogTest;

TEST_F(DialogPause, SleepsUntilTheInputChangesOrAFrameHasPassed) {
    const std::int32_t buttons[] = {WIDGET_BUTTON, 1, 20, 20, LAYOUT_END};  // no fields
    const ScriptStep at_a{10, 10, 0, 0, {}};
    const ScriptStep at_b{11, 10, 0, 0, {}};
    const ScriptStep held{10, 10, 1, 0, {}};  // the button down over no control
    const ScriptStep typed{10, 10, 0, 0, {char_key('a')}};
    const ScriptStep abort_step{10, 10, 0, 1, {}};
    const ScriptStep closed{10, 10, 0, 0, {}, 1};
    struct Case {
        const char* name;
        std::vector<ScriptStep> steps;
        int first_pause_ms;  // the second pause always ends at KEY_TILDE after one sleep
        int result = DIALOG_ABORTED;
    } cases[] = {
        {"nothing changes", {at_a, at_a, abort_step}, DIALOG_IDLE_PASS_MS},
        {"the mouse moves", {at_a, at_b, abort_step}, DIALOG_PAUSE_STEP_MS},
        {"the button goes down", {at_a, held, abort_step}, DIALOG_PAUSE_STEP_MS},
        {"the button stays down", {held, held, abort_step}, DIALOG_IDLE_PASS_MS},
        {"a key is queued", {at_a, typed, abort_step}, DIALOG_PAUSE_STEP_MS},
        {"a key stays queued", {typed, at_a, abort_step}, DIALOG_IDLE_PASS_MS},
        // The close request ends the dialog on the pass after the first pause.
        {"the window is closed", {at_a, closed}, DIALOG_PAUSE_STEP_MS, DIALOG_CLOSED},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = c.steps;
        use_script(script);
        EXPECT_EQ(run_dialog(buttons, "T$B$", 0, 0, 200, 100), c.result) << c.name;
        const int pauses = static_cast<int>(c.steps.size()) - 1;
        EXPECT_EQ(script.pauses, pauses) << c.name;
        EXPECT_EQ(script.slept_ms, c.first_pause_ms + (pauses - 1) * DIALOG_PAUSE_STEP_MS) << c.name;
        EXPECT_EQ(script.keys_read, 0) << c.name << ": the pause takes no key";
    }
}

}  // namespace
