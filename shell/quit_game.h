// Ending the game from inside a frame: the pause menu's "Quit" and the
// program's close request (the window's close button, SIGTERM, SIGINT).
#pragma once

// Ends the game once the current frame is finished: quit_requested := 1.
void quit_game();

// Frame step: once close_requested is raised, quits like the pause menu's
// "Quit". The callback and the signal handlers only raise the flag.
void close_request_step();
