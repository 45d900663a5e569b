// Finding the game's window and pressing keys in it with xdotool.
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
