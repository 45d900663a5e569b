// Getting a freshly started game past its start menu: the main menu's
// "Start Game", a typed name, "OK".
#pragma once

#include "tests/e2e/process.h"
#include "tests/e2e/screen.h"

#include <string>

// Waits (at most 15 s) for the main menu, waits a second more (Allegro reads
// pointer moves as relative motion just after the display opens), clicks
// "Start Game", types `name` into the name entry, waits until the field
// shows it and clicks "OK". Returns "" or what went wrong.
std::string pass_start_menu(const std::string& display, const LiveScreen& live, Process& game,
                            const std::string& name);
