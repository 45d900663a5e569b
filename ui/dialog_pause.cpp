// The pause between two dialog passes, ended early by any change of input.
#include "ui/dialog_pause.h"

namespace {

// What a pass of the runner reads, and what it would see change.
struct PolledState {
    int x, y, buttons, tilde, queued, closing;
    bool operator==(const PolledState&) const = default;
};

PolledState poll(const DialogInput& input) {
    return {input.mouse_x(), input.mouse_y(), input.mouse_b(), input.key_down(KEY_TILDE),
            input.keypressed(), input.closing()};
}

}  // namespace

int dialog_pause(const DialogInput& input) {
    const PolledState before = poll(input);
    int slept = 0;
    while (slept < DIALOG_IDLE_PASS_MS) {
        input.sleep(DIALOG_PAUSE_STEP_MS);
        slept += DIALOG_PAUSE_STEP_MS;
        if (!(poll(input) == before))
            break;
    }
    return slept;
}
