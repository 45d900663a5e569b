// The pause between two passes of a dialog: short sleeps that end as soon as
// the input changes, so an idle dialog repaints a few dozen times a second
// instead of keeping a core busy, and a press is still seen within a sleep.
#pragma once

#include "ui/dialog_input.h"

constexpr int DIALOG_PAUSE_STEP_MS = 1;   // one sleep, then the input is looked at again
constexpr int DIALOG_IDLE_PASS_MS = 33;   // the longest pause: one frame of the game

// Sleeps in steps of DIALOG_PAUSE_STEP_MS until the mouse position, the
// buttons, KEY_TILDE, whether a key is queued or the close request differs from what it was when
// the pause began, or DIALOG_IDLE_PASS_MS have been slept. Takes no key.
// Returns the milliseconds slept.
int dialog_pause(const DialogInput& input);
