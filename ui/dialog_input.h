// The dialog runner's contact with the machine: a table of operations for the
// mouse, the key state and queue, the pointer, the screen, the sleep between
// passes, the saved copy of the picture and the program's close request.
// Allegro's real calls by default; tests put a script in.
#pragma once

#include <allegro.h>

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
    BITMAP* (*create_bitmap)(int w, int h);  // the saved copy of the game picture
    int (*closing)();                    // 1 once the program is asked to end (close button, signal)
};

// Allegro's real calls; sleep is rest, closing reads the dialog context's
// close request.
extern const DialogInput ALLEGRO_DIALOG_INPUT;

// The table in use; never null.
const DialogInput& dialog_input();

// Puts a table in use; null puts Allegro's back. The table must outlive its use.
void set_dialog_input(const DialogInput* input);
