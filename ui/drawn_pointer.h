// The mouse pointer drawn by the program itself while a dialog waits:
// Allegro's pointer sprite, put where Allegro's own pointer would be and
// moved when the mouse moves. Allegro's show_mouse moves its pointer from a
// 10 ms timer that keeps waking its timer thread while nothing moves; this
// one is moved by the dialog's wait, which a move wakes (latch_move).
#pragma once

#include <allegro.h>

// The picture of the pointer and the pixel of it that marks the mouse's place.
struct PointerSprite {
    BITMAP* sprite = nullptr;
    int focus_x = 0, focus_y = 0;
};

// A pointer on one bitmap: where it is drawn and what it covers there.
struct DrawnPointer {
    BITMAP* on = nullptr;     // the bitmap it is drawn on, null while hidden
    BITMAP* under = nullptr;  // what the drawn sprite covers, sprite-sized
    int left = 0, top = 0;    // where the sprite's top-left corner went
    int drawn = 0;            // 1 while the sprite is on `on`
};

// Shows the pointer on `on` for the mouse at (x, y), drawn only while
// `inside` (the mouse over the window); moves it when it shows elsewhere.
// Drawn with draw_sprite at (x - focus_x, y - focus_y), clipped to `on`, as
// Allegro draws its own; what it covered is put back first. Returns 0, or -1
// when no sprite or no room for what it covers could be had (nothing drawn).
int drawn_pointer_place(DrawnPointer& pointer, BITMAP* on, const PointerSprite& sprite, int x, int y,
                        bool inside);
// Puts back what the pointer covered and forgets its bitmap.
void drawn_pointer_remove(DrawnPointer& pointer);

// The program's one pointer, with Allegro's sprite and mouse position:
// show_drawn_pointer(screen) shows it (and takes Allegro's own away),
// show_drawn_pointer(nullptr) hides it; drawn_pointer_follow moves it to
// where the mouse is now. Main thread only.
void show_drawn_pointer(BITMAP* on);
void drawn_pointer_follow();
