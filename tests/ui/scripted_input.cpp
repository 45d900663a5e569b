// The scripted dialog input table.
#include "tests/ui/scripted_input.h"

#include "ui/press_latch.h"

#include <cstring>

namespace {

Script* script = nullptr;
std::uint32_t clock_ms = 1000;

std::uint32_t scripted_clock() { return clock_ms; }

// A runner that paints or looks this often without waiting never waits.
constexpr int RUNAWAY_PRESENTS = 500;
constexpr int RUNAWAY_LOOKS = 100000;

// Past the end the dialog is aborted: KEY_TILDE is pressed anew (released
// first if it is down), and a dialog that still waits on is closed.
constexpr int WAITS_PAST_THE_END = 100;

void run_out() {
    if (script->ran_out)
        return;
    script->ran_out = 1;
    latch_key(KEY_TILDE, false, clock_ms);
    latch_key(KEY_TILDE, true, clock_ms);
}

// Feeds the latch what differs between its state and the step's.
void feed(const ScriptStep& s) {
    // Modifiers first, so that the keys pressed with them see them down.
    for (bool modifiers : {true, false})
        for (int k = 1; k < KEY_MAX; k++) {
            if ((k >= KEY_MODIFIERS) != modifiers)
                continue;
            const bool want = s.held.count(k) != 0 || (k == KEY_TILDE && s.tilde != 0);
            if (latch_down(k) != want)
                latch_key(k, want, clock_ms);
        }
    const int buttons[] = {PRESS_MOUSE_LEFT, PRESS_MOUSE_RIGHT, PRESS_MOUSE_MIDDLE};
    for (int b = 0; b < 3; b++) {
        const bool want = (s.mouse_b >> b & 1) != 0;
        if (latch_down(buttons[b]) != want)
            latch_button(buttons[b], want, s.mouse_x, s.mouse_y, clock_ms);
    }
    for (int k : s.keys) {
        script->queue.push_back(k);
        const int scancode = (k >> 8) & 0xFF;
        if (!latch_down(scancode)) {
            latch_key(scancode, true, clock_ms);
            latch_key(scancode, false, clock_ms);
        }
    }
    if (!latch_down(PRESS_MOUSE_LEFT))
        for (const auto& [x, y] : s.clicks) {
            latch_button(PRESS_MOUSE_LEFT, true, x, y, clock_ms);
            latch_button(PRESS_MOUSE_LEFT, false, x, y, clock_ms);
        }
}

// The step in force, fed on first use; null past the last one.
const ScriptStep* current() {
    if (script->step >= script->steps.size()) {
        run_out();
        return nullptr;
    }
    const ScriptStep& s = script->steps[script->step];
    if (!script->step_fed) {
        script->step_fed = 1;
        feed(s);
    }
    return &s;
}

// Moves to the next step; `in_dialog` when a dialog's wait does it (the
// dialog goes on in the new step).
void advance(bool in_dialog) {
    if (script->step < script->steps.size())
        clock_ms += static_cast<std::uint32_t>(script->steps[script->step].ms);
    script->step++;
    script->step_fed = 0;
    script->presented = 0;
    script->looks = 0;
    script->dialog_in_step = in_dialog ? 1 : 0;
    current();
}

// Every look at the input counts towards the runaway bound.
const ScriptStep* look() {
    if (++script->looks > RUNAWAY_LOOKS)
        run_out();
    return current();
}

int s_mouse_x() { auto* s = look(); return s ? s->mouse_x : 0; }
int s_mouse_y() { auto* s = look(); return s ? s->mouse_y : 0; }
int s_mouse_b() { auto* s = look(); return s ? s->mouse_b : 0; }

int s_key_down(int scancode) {
    auto* s = look();
    if (s == nullptr)
        return scancode == KEY_TILDE ? 1 : 0;  // past the script's end the dialog is aborted
    if (scancode == KEY_TILDE)
        return s->tilde;
    return s->held.count(scancode) ? 1 : 0;
}

int s_keypressed() {
    look();
    return script->queue.empty() ? 0 : 1;
}

int s_readkey() {
    look();
    script->keys_read++;
    if (script->queue.empty())
        return 0;
    int k = script->queue.front();
    script->queue.pop_front();
    return k;
}

// The runner empties the queue once as each dialog opens.
void s_clear_keybuf() {
    script->queue.clear();
    script->openings++;
    script->dialog_in_step = 1;
    current();
}

void s_show_pointer(int shown) { script->pointer_shown = shown; }

void s_present(BITMAP* picture) {
    current();
    if (script->pointer_shown)
        script->pointer_hidden_at_present = 0;
    if (script->on_present)
        script->on_present(picture, script->passes);
    script->passes++;
    if (++script->presented > RUNAWAY_PRESENTS)
        run_out();
}

// A wait for input ends the step in force.
void s_wait_input(std::uint32_t, int ms) {
    script->waits++;
    script->wait_ms.push_back(ms);
    advance(true);
}

// Sleeps (the network set-up's waits) end a step only when a dialog ran in
// it: the step after a dialog's last is what a wait of many sleeps sees.
void s_sleep(int) {
    if (script->dialog_in_step)
        advance(false);
}

BITMAP* s_create_bitmap(int w, int h) {
    return script->fail_create_bitmap ? nullptr : create_bitmap(w, h);
}

int s_closing() {
    auto* s = look();
    if (s == nullptr)
        return script->step >= script->steps.size() + WAITS_PAST_THE_END ? 1 : 0;
    return s->closing;
}

const DialogInput SCRIPTED = {
    s_mouse_x,  s_mouse_y, s_mouse_b, s_key_down, s_keypressed,    s_readkey,
    s_clear_keybuf, s_show_pointer, s_present, s_sleep, s_wait_input, s_create_bitmap, s_closing,
};

}  // namespace

void use_script(Script& s) {
    set_latch_clock(scripted_clock);
    if (!s.continues)
        release_everything();
    script = &s;
    s.openings = 0;
    s.step = 0;
    s.step_fed = 0;
    s.presented = 0;
    s.looks = 0;
    s.dialog_in_step = 0;
    s.queue.assign(s.keys_before_open.begin(), s.keys_before_open.end());
    set_latch_clock(scripted_clock);
    set_dialog_input(&SCRIPTED);
}

std::uint32_t script_now() { return clock_ms; }

int char_key(char c) {
    // The scan code of a plausible key for the character, as readkey gives it.
    int scancode = KEY_SPACE;
    if (c >= 'a' && c <= 'z')
        scancode = KEY_A + (c - 'a');
    else if (c >= 'A' && c <= 'Z')
        scancode = KEY_A + (c - 'A');
    else if (c >= '0' && c <= '9')
        scancode = KEY_0 + (c - '0');
    else if (c == '$')
        scancode = KEY_4;
    return scan_key(scancode, static_cast<unsigned char>(c));
}

int scan_key(int scancode, int character) {
    return scancode << 8 | (character & 0xFF);
}

void press_key(int scancode) {
    set_latch_clock(scripted_clock);
    latch_key(scancode, true, clock_ms);
    key[scancode] = 1;
}

void release_key(int scancode) {
    set_latch_clock(scripted_clock);
    latch_key(scancode, false, clock_ms);
    key[scancode] = 0;
}

void tap_key(int scancode) {
    press_key(scancode);
    release_key(scancode);
}

void release_everything() {
    for (int k = 1; k < KEY_MAX; k++)
        if (latch_down(k))
            latch_key(k, false, clock_ms);
    for (int b : {PRESS_MOUSE_LEFT, PRESS_MOUSE_RIGHT, PRESS_MOUSE_MIDDLE})
        if (latch_down(b))
            latch_button(b, false, 0, 0, clock_ms);
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
}
