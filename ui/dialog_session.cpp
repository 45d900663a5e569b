// A dialog's presses and what they make of a pass.
#include "ui/dialog_session.h"

#include "ui/dialog_hit_test.h"
#include "ui/dialog_runner.h"

#include <algorithm>

namespace {

// Calls `visit(record, control)` for every record with the control number
// it has (0 for records that are not clickable) until it returns true.
template <typename Visit>
void each_record(DialogLayout layout, Visit visit) {
    // The first clickable record gets number 1. A record that is not clickable passes 0 to the
    // visitor and uses up no number, so the numbers stay gapless.
    int control = 0;
    DialogRecord r;
    // A length of 0 words ends the walk, and any other length is also the step to the next record.
    for (std::size_t pos = 0, words; (words = dialog_record_at(layout, pos, r)) != 0; pos += words) {
        const int clickable = dialog_record_clickable(r.kind);
        control += clickable;
        if (visit(r, clickable ? control : 0))
            return;
    }
}

// Control 0 and controls above 63 have no bit in the mask, so they never repeat.
bool repeats(const DialogSession& session, int control) {
    return (session.repeating & dialog_control_bit(control)) != 0;
}

// Left-button presses, oldest first, until one names a control.
int clicked_control(DialogSession& session, DialogLayout layout, int x1, int y1, std::span<const char> texts,
                    int& focus) {
    PressInfo press;
    // Peeks first, because the place where the press went down is needed for the hit test after
    // the press has been taken.
    while (next_press(session.presses, PRESS_MOUSE_LEFT, &press)) {
        take_press(session.presses, PRESS_MOUSE_LEFT);
        const int hit = dialog_hit_at(layout, x1, y1, texts, press.x, press.y);
        // Field hits arrive offset by FIELD_HIT_BASE, so field control 2 comes back as
        // FIELD_HIT_BASE + 2. Moving the focus does not end the loop: a click on a field and a
        // later one on a button can both act in one pass.
        if (hit >= FIELD_HIT_BASE) {
            focus = hit - FIELD_HIT_BASE;
            continue;
        }
        // A press over no control, or one of another reader's, is gone.
        session.held_control = repeats(session, hit) ? hit : 0;
        // The repeat record belongs to a single press; a new press starts its delay afresh.
        session.repeat = PressRepeat{};
        session.resting = 0;
        if (hit != 0)
            return hit;
    }
    return 0;
}

// Relies on clicked_control having set held_control from the latest press that hit no field. Gives
// the held control again when its repeat is due, else 0.
int repeated_control(DialogSession& session, DialogLayout layout, int x1, int y1, std::span<const char> texts,
                     int mouse_x, int mouse_y, std::uint32_t now) {
    if (session.held_control == 0)
        return 0;
    // Once the button is up, or the press is not this session's, the control is forgotten, so
    // coming back over it later repeats nothing.
    if (!press_held(session.presses, PRESS_MOUSE_LEFT)) {
        session.held_control = 0;
        return 0;
    }
    // Moved off the control, the press rests until it comes back.
    session.resting = dialog_hit_at(layout, x1, y1, texts, mouse_x, mouse_y) != session.held_control ? 1 : 0;
    // Resting leaves session.repeat untouched. The delay still counts from the press, so a pointer
    // that returns after it has run out repeats at once.
    if (session.resting == 1)
        return 0;
    // press_repeat_due also notes the repeat in session.repeat, so it must be asked only when the
    // answer will be acted on.
    return press_repeat_due(session.presses, PRESS_MOUSE_LEFT, session.repeat, now) ? session.held_control : 0;
}

// The time until the first held end key's repeat is due; -1 when none is held.
int end_key_repeat_wait_ms(const DialogSession& session, std::uint32_t now) {
    int soonest = -1;
    // The shorter span sets the limit: with no repeat records given, no end key repeats.
    const std::size_t n = std::min(session.end_keys.size(), session.end_key_repeats.size());
    for (std::size_t i = 0; i < n; i++) {
        const int wait = press_repeat_wait_ms(session.presses, session.end_keys[i], session.end_key_repeats[i], now);
        if (wait >= 0 && (soonest < 0 || wait < soonest))
            soonest = wait;
    }
    return soonest;
}

}  // namespace

// Leaves repeating, end_keys and end_key_repeats as the caller set them; only the state of the
// current press is reset.
void dialog_session_begin(DialogSession& session) {
    press_reader_begin(session.presses);
    session.held_control = 0;
    session.repeat = PressRepeat{};
    session.resting = 0;
    session.repeated = 0;
}

void dialog_session_end(DialogSession& session) {
    press_reader_end(session.presses);
    session.held_control = 0;
}

int dialog_first_button(DialogLayout layout) {
    int first = 0;
    each_record(layout, [&](const DialogRecord& r, int control) {
        // Only WIDGET_BUTTON counts here; a label button is passed over even when it comes earlier
        // in the layout.
        if (r.kind == WIDGET_BUTTON)
            first = control;
        return first != 0;
    });
    return first;
}

// With fields at controls 2 and 4, focus 2 gives 4, and focus 4 finds nothing higher and wraps to
// 2. The focus need not name a field: focus 1 gives 2.
int dialog_next_field(DialogLayout layout, int focus) {
    int first = 0, next = 0;
    each_record(layout, [&](const DialogRecord& r, int control) {
        if (r.kind != WIDGET_FIELD)
            return false;
        if (first == 0)
            first = control;
        if (control > focus)
            next = control;
        return next != 0;
    });
    if (next != 0)
        return next;
    return first != 0 ? first : focus;
}

bool dialog_control_is_field(DialogLayout layout, int control) {
    bool field = false;
    each_record(layout, [&](const DialogRecord& r, int c) {
        // Records that are not clickable share the number 0, so asking for control 0 must match
        // none of them.
        if (c == control && c != 0)
            field = r.kind == WIDGET_FIELD;
        return c == control && c != 0;
    });
    return field;
}

int dialog_pass_presses(DialogSession& session, DialogLayout layout, int x1, int y1, std::span<const char> texts,
                        int& focus, int mouse_x, int mouse_y, std::uint32_t now) {
    PressReader& presses = session.presses;
    // Cleared before anything can return, so an earlier repeat is not reported again with a later
    // result.
    session.repeated = 0;
    int result = clicked_control(session, layout, x1, y1, texts, focus);
    if (result == 0) {
        // Looked at only when no click gave a result; otherwise Enter presses stay waiting for the
        // next look. Several waiting presses count as one.
        const int enter = take_presses(presses, KEY_ENTER) + take_presses(presses, KEY_ENTER_PAD);
        if (enter > 0)
            result = dialog_first_button(layout);
    }
    // Each Tab press moves the focus one field on, even when a click has already decided the
    // result.
    for (int tabs = take_presses(presses, KEY_TAB); tabs > 0; tabs--)
        focus = dialog_next_field(layout, focus);
    // Comes after clicks, Enter and Tab, so those presses are used up even though the abort
    // replaces their result.
    if (take_presses(presses, KEY_TILDE) > 0)
        return DIALOG_ABORTED;
    if (result != 0)
        return result;
    for (int k : session.end_keys)
        if (presses_waiting(presses, k) > 0)
            return DIALOG_KEY;
    // A wait of 0 means due now. Only the wait is read here, so the repeat is still there for the
    // caller to take.
    if (end_key_repeat_wait_ms(session, now) == 0)
        return DIALOG_KEY;
    result = repeated_control(session, layout, x1, y1, texts, mouse_x, mouse_y, now);
    session.repeated = result != 0 ? 1 : 0;
    return result;
}

int dialog_pass_wait_ms(const DialogSession& session, std::uint32_t now) {
    int wait = DIALOG_IDLE_PASS_MS;
    // A resting control is left out: its repeat may long be due, and a wait of 0 would then keep
    // the dialog looping without sleep.
    if (session.held_control != 0 && session.resting == 0) {
        const int due = press_repeat_wait_ms(session.presses, PRESS_MOUSE_LEFT, session.repeat, now);
        if (due >= 0 && due < wait)
            wait = due;
    }
    const int keys = end_key_repeat_wait_ms(session, now);
    // The smallest wait wins: a control due in 20 ms and an end key due in 12 ms give 12. With
    // neither held it is DIALOG_IDLE_PASS_MS.
    return keys >= 0 && keys < wait ? keys : wait;
}
