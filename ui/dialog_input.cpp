// Allegro's real input, screen and sleep calls and the program's close
// request (from the dialog context) behind the dialog input table.
#include "ui/dialog_input.h"

#include "ui/dialog_context.h"
#include "ui/drawn_pointer.h"
#include "ui/press_latch.h"

namespace {

int allegro_mouse_x() { return mouse_x; }
int allegro_mouse_y() { return mouse_y; }
int allegro_mouse_b() { return mouse_b; }

int allegro_key_down(int scancode) {
    if (scancode <= 0 || scancode >= KEY_MAX)
        return 0;
    return key[scancode] ? 1 : 0;
}

int allegro_keypressed() { return keypressed() ? 1 : 0; }
int allegro_readkey() { return readkey(); }
void allegro_clear_keybuf() { clear_keybuf(); }

void allegro_show_pointer(int shown) { show_drawn_pointer(shown ? screen : nullptr); }

void allegro_present(BITMAP* picture) {
    if (picture != nullptr && screen != nullptr)
        blit(picture, screen, 0, 0, 0, 0, picture->w, picture->h);
}

void allegro_sleep(int ms) { rest(ms > 0 ? static_cast<unsigned>(ms) : 0u); }

// The drawn pointer follows the mouse as the wait begins and ends; a move
// ends the wait (latch_move), and a pass ends in a wait again.
void allegro_wait_input(std::uint32_t seen, int ms) {
    drawn_pointer_follow();
    latch_wait(seen, ms);
    drawn_pointer_follow();
}

BITMAP* allegro_create_bitmap(int w, int h) { return create_bitmap(w, h); }

int allegro_closing() { return dialog_close_requested(); }

const DialogInput* current = &ALLEGRO_DIALOG_INPUT;

}  // namespace

const DialogInput ALLEGRO_DIALOG_INPUT = {
    allegro_mouse_x,      allegro_mouse_y,      allegro_mouse_b, allegro_key_down,
    allegro_keypressed,   allegro_readkey,      allegro_clear_keybuf,
    allegro_show_pointer, allegro_present,      allegro_sleep,   allegro_wait_input,
    allegro_create_bitmap, allegro_closing,
};

const DialogInput& dialog_input() { return *current; }

void set_dialog_input(const DialogInput* input) {
    current = input != nullptr ? input : &ALLEGRO_DIALOG_INPUT;
}
