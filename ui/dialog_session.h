// A dialog's presses: the reader that latches them for it, which controls
// repeat while held, which keys end a run for the caller, and what the
// presses since the last look make of a pass (a clicked control, the focus,
// Enter, Tab, the abort key, a repeat). A dialog run once has a session of
// its own; a panel run again and again (the editors') keeps one across its
// runs, so a press made between two runs is not lost and a held press
// repeats from one run to the next.
#pragma once

#include "ui/dialog_layout.h"
#include "ui/press_latch.h"

#include <cstdint>
#include <span>

// The result of a run ended by a press of one of the session's end keys;
// the press is left waiting for the caller to take.
constexpr int DIALOG_KEY = -3;

struct DialogSession {
    PressReader presses;
    std::uint64_t repeating = 0;    // bit c set: control c (below 64) repeats while its press is held
    std::span<const int> end_keys;  // scan codes whose presses end a run with DIALOG_KEY
    // Empty, or one for each end key: such a key, held by a press of the
    // session's, also ends a run with DIALOG_KEY whenever its repeat is
    // due. The caller then takes the repeat with press_repeat_due on the
    // same record (or the next run ends at once again).
    std::span<PressRepeat> end_key_repeats;
    int held_control = 0;           // the repeating control the left button's press went down on
    PressRepeat repeat;             // where that press stands in the repeat rule
    int resting = 0;                // 1 while that press is held off its control
    int repeated = 0;               // 1 when the last result repeated a held press, else 0
};

// The bit of `repeating` for control c; 0 for controls outside 1 to 63.
constexpr std::uint64_t dialog_control_bit(int control) {
    return control >= 1 && control < 64 ? std::uint64_t{1} << control : 0;
}

// Begins the session's reader (press_reader_begin) and forgets any held control.
void dialog_session_begin(DialogSession& session);
void dialog_session_end(DialogSession& session);

// The first WIDGET_BUTTON's control number (what Enter presses); 0 when the
// layout has none.
int dialog_first_button(DialogLayout layout);
// The control number of the field after the one `focus` names, in layout
// order and round to the first (what Tab moves to); `focus` when the layout
// has no field.
int dialog_next_field(DialogLayout layout, int focus);
// Whether control `control` is a field.
bool dialog_control_is_field(DialogLayout layout, int control);

// What the presses waiting for the session make of one pass of the dialog
// whose frame corner is (x1, y1), with the pointer at (mouse_x, mouse_y) now
// and the latch's clock at `now`. Takes what it acts on, in this order:
// left-button presses one at a time, each hit-tested where it went down (on
// a field it moves `focus`; on a control it is the result, and the presses
// after it wait for the next look); Enter presses the first button; Tab
// moves the focus to the next field; a press of KEY_TILDE gives
// DIALOG_ABORTED, whatever else was found. Then, with no result yet, a press
// of an end key gives DIALOG_KEY (not taken), as does an end key whose
// repeat is due; and a held press of a repeating control that the pointer is
// still over gives that control again once the repeat rule says so
// (session.repeated is then 1). Returns 0 when nothing ends the pass.
int dialog_pass_presses(DialogSession& session, DialogLayout layout, int x1, int y1, std::span<const char> texts,
                        int& focus, int mouse_x, int mouse_y, std::uint32_t now);

// How long the pass may wait for input: DIALOG_IDLE_PASS_MS, or less when a
// held repeating control or end key is due to repeat sooner.
constexpr int DIALOG_IDLE_PASS_MS = 33;  // one frame of the game
int dialog_pass_wait_ms(const DialogSession& session, std::uint32_t now);
