// The scripted dialog input table.
#include "tests/ui/scripted_input.h"

namespace {

Script* script = nullptr;

// The step of the pass in progress; its keys are queued on first use.
const ScriptStep* current() {
    // Past the last step, or more passes than steps (a runner that never
    // pauses): the seam holds KEY_TILDE so the dialog cannot run away. A
    // dialog opened right after another one returned starts on the step in
    // force then, so each opening may add one pass.
    if (script->step >= script->steps.size() ||
        static_cast<std::size_t>(script->passes - script->passes_at_use) >
            script->steps.size() + script->openings) {
        script->ran_out = 1;
        return nullptr;
    }
    const ScriptStep& s = script->steps[script->step];
    if (!script->step_started) {
        script->step_started = 1;
        script->queue.insert(script->queue.end(), s.keys.begin(), s.keys.end());
    }
    return &s;
}

int s_mouse_x() { auto* s = current(); return s ? s->mouse_x : 0; }
int s_mouse_y() { auto* s = current(); return s ? s->mouse_y : 0; }
int s_mouse_b() { auto* s = current(); return s ? s->mouse_b : 0; }

int s_key_down(int scancode) {
    auto* s = current();
    if (scancode != KEY_TILDE)
        return 0;
    return s ? s->tilde : 1;  // past the script's end the dialog is aborted
}

int s_keypressed() {
    current();
    return script->queue.empty() ? 0 : 1;
}

int s_readkey() {
    current();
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
}

void s_show_pointer(int shown) { script->pointer_shown = shown; }

void s_present(BITMAP* picture) {
    current();
    if (script->pointer_shown)
        script->pointer_hidden_at_present = 0;
    if (script->on_present)
        script->on_present(picture, script->passes);
    script->passes++;
    script->presented = 1;
}

// The first sleep after a present begins the pause before the next pass:
// the next step's state is in force from then on.
void s_sleep(int ms) {
    if (script->presented) {
        script->presented = 0;
        script->pauses++;
        script->step++;
        script->step_started = 0;
    }
    script->slept_ms += ms;
}

BITMAP* s_create_bitmap(int w, int h) {
    return script->fail_create_bitmap ? nullptr : create_bitmap(w, h);
}

int s_closing() {
    auto* s = current();
    return s ? s->closing : 0;
}

const DialogInput SCRIPTED = {
    s_mouse_x,  s_mouse_y, s_mouse_b, s_key_down, s_keypressed,    s_readkey,
    s_clear_keybuf, s_show_pointer, s_present, s_sleep, s_create_bitmap, s_closing,
};

}  // namespace

void use_script(Script& s) {
    script = &s;
    s.passes_at_use = s.passes;
    s.openings = 0;
    s.queue.assign(s.keys_before_open.begin(), s.keys_before_open.end());
    set_dialog_input(&SCRIPTED);
}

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
