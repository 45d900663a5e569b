// The pause menu's results: "Level Editor" runs the map editor, "Network"
// runs the network game set-up, "Quit" ends the game after this frame.
#include "shell/pause_menu.h"

#include "game/frame_state.h"
#include "game/game_dialogs.h"
#include "netplay/network_dialog.h"
#include "shell/network_front.h"
#include "shell/quit_game.h"
#include "ui/dialog_runner.h"

#include <allegro.h>

void pause_menu_step() {
    // Presses that came together open the menu once.
    if (take_presses(frame_state.play_keys, KEY_F12) == 0)
        return;
    switch (run_dialog_form(PAUSE_DIALOG)) {
    case PAUSE_LEVEL_EDITOR:
        edit_map_and_share();  // the frame carries on when it returns
        break;
    case PAUSE_NETWORK:
        network_dialog();
        break;
    case PAUSE_QUIT:
        quit_game();  // the rest of this frame still runs
        break;
    default:  // "Continue", DIALOG_ABORTED, DIALOG_CLOSED (acted on by its own step)
        break;
    }
}
