// Quitting: one way out for the pause menu and the close request.
#include "shell/quit_game.h"

#include "game/frame_state.h"
#include "game/program.h"
#include "netplay/net_game.h"
#include "netplay/network_session.h"

void quit_game() {
    // The other players see this one leave before the program ends.
    if (net_player_count != 0)
        leave_network_game();
    quit_requested = 1;
}

void close_request_step() {
    if (close_requested == 1)
        quit_game();
}
