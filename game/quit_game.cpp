// Quitting: one way out for the pause menu and the close request.
#include "game/quit_game.h"

#include "game/frame_loop.h"
#include "game/program.h"

void quit_game() {
    // A running network game is left here first, once network play exists.
    quit_requested = 1;
}

void close_request_step() {
    if (close_requested == 1)
        quit_game();
}
