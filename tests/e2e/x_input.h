// Finding the game's window, pressing keys in it, typing, moving the
// pointer and clicking with xdotool.
#pragma once

#include <string>

// The id of the window named "Pelmira", polled every 50 ms for at most
// `timeout_ms`; "" when none appears.
std::string find_game_window(const std::string& display, int timeout_ms);

// Moves the pointer over the window and gives it the keyboard focus (keys go
// to the window under the pointer when there is no window manager).
bool focus_window(const std::string& display, const std::string& window);

// Holds an X key (keysym name, e.g. "Left", "KP_Subtract") for `hold_ms`.
// A 33 ms frame loop sees holds of 40 ms or more every time.
bool hold_key(const std::string& display, const std::string& keysym, int hold_ms);

// Where tests leave the pointer: inside the window (keys go to the window
// under the pointer) but away from every dialog, the player and the console.
constexpr int PARK_X = 630, PARK_Y = 300;

// Moves the pointer to (x, y) of the game window at +0+0.
bool move_pointer(const std::string& display, int x, int y);

// Moves the pointer there and holds the left button for `hold_ms`. Allegro
// reads X events in batches, so a hold much shorter than the default may be
// missed. Keep holds short (10 to 20 ms) only where the next dialog has a
// control under the pointer: a dialog sees the button as a state, not as a
// click. None of the game's dialogs opens one under a control that closed
// the one before.
bool click_at(const std::string& display, int x, int y, int hold_ms = 50);

// Types `text` into the window under the pointer, one key every 30 ms.
bool type_text(const std::string& display, const std::string& text);
