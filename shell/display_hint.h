// What the game tells a player on standard error when it finds no display
// to open its window on: why, and how to run it all the same.
#pragma once

#include <string>

// The hint for the DISPLAY variable as found (null: unset), one line.
std::string no_display_hint(const char* display);
