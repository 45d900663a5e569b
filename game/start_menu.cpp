// The main menu and the name entry, run once between the two title fades.
#include "game/start_menu.h"

#include "game/frame_state.h"
#include "game/game_dialogs.h"
#include "game/title.h"
#include "ui/dialog_runner.h"
#include "ui/text_list.h"
#include "world/world.h"

void run_start_menu() {
    const int choice = run_dialog_form(MAIN_MENU_DIALOG);
    if (choice == MAIN_MENU_QUIT || choice == DIALOG_CLOSED) {
        quit_requested = 1;
        return;
    }
    // Any other result, DIALOG_ABORTED too, asks for the name, over the
    // title alone: the back buffer still holds the main menu. "OK" and
    // KEY_TILDE both keep what was typed.
    draw_title_at(TITLE_FADED_IN_LEVEL);
    const int entered = run_dialog_form(NAME_DIALOG);
    text_list_get(dialog_entry_list, player(1).name, 0);
    if (entered == DIALOG_CLOSED)
        quit_requested = 1;
}
