// Start-up: where the game works, then the game library, keyboard, mouse,
// netlib.cfg, display, both datafiles, the back buffer, the frame timer and
// the network tick's timer, each step checked.
// shell/ is the program itself (start-up, the frame loop, the pause menu,
// quitting, shutdown): the only folder that knows the game, the editors and
// network play, and one that nothing but the program and its tests uses.
#pragma once

#include "shell/game_paths.h"

// Before the game library starts: finds where the game works and its
// datafiles (shell/game_paths.h) and, installed, enters the player's folder.
// 0 with *paths filled, or 1 after saying why on standard error.
int find_working_place(GamePaths* paths);

// Runs every start-up step, the datafiles named by `paths`. On a failure
// its message has been shown and the game library left; the result is then
// 1, else 0. Without a usable display a hint on how to run the game follows
// the messages, on standard error.
int start_up(const GamePaths& paths);

// The four display attempts at 640 x 480, windowed before full screen and 15
// before 16 bit; the message of each failed attempt is shown. 0 once one
// attempt succeeds, 1 after the fourth failure.
int set_display_mode();
