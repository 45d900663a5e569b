// The dialog runner's contact with the machine: a table of operations for the
// mouse, the key state and queue, the pointer, the screen, the wait between
// passes, the saved copy of the picture and the program's close request.
// Allegro's real calls by default; tests put a script in. Presses themselves
// come from the press latch (ui/press_latch.h), which the real input feeds
// from Allegro's callbacks and a script feeds as its steps go by.
#pragma once

#include <allegro.h>

#include <cstdint>

struct DialogInput {
    int (*mouse_x)();
    int (*mouse_y)();
    int (*mouse_b)();                    // button bits; bit 0 is the left button
    int (*key_down)(int scancode);       // 1 while the key is held (key[scancode])
    int (*keypressed)();                 // 1 when a key is queued
    int (*readkey)();                    // next queued key: scan code << 8 | character
    void (*clear_keybuf)();              // discards every queued key
    void (*show_pointer)(int shown);     // 1 shows the mouse pointer on the screen, 0 hides it
    void (*present)(BITMAP* picture);    // copies the picture to the screen
    void (*sleep)(int ms);               // gives the processor away for about ms milliseconds
    // Sleeps until latch_events() differs from `seen` (a press, a release,
    // a key, the close request) or ms milliseconds have passed.
    void (*wait_input)(std::uint32_t seen, int ms);
    BITMAP* (*create_bitmap)(int w, int h);  // the saved copy of the game picture
    int (*closing)();                    // 1 once the program is asked to end (close button, signal)
};

// Allegro's real calls; show_pointer shows the pointer the program draws
// itself (ui/drawn_pointer.h), sleep is rest, wait_input is latch_wait with
// the drawn pointer following the mouse, closing reads the dialog context's
// close request.
extern const DialogInput ALLEGRO_DIALOG_INPUT;

// The table in use; never null.
const DialogInput& dialog_input();

// Puts a table in use; null puts Allegro's back. The table must outlive its use.
void set_dialog_input(const DialogInput* input);
