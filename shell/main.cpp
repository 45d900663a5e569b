// The program's entry: start-up, title, set-up, frame loop, shutdown.
#include "game/game_setup.h"
#include "game/program.h"
#include "game/start_menu.h"
#include "game/title.h"
#include "shell/frame_loop.h"
#include "shell/network_front.h"
#include "shell/shutdown.h"
#include "shell/startup.h"

int main() {
    if (start_up() != 0)
        return 1;
    fade_title_in();
    run_start_menu();
    // The fade-out and the set-up run after "Quit" as well.
    fade_title_out();
    game_setup();
    network_front_install();
    run_frame_loop();
    shut_down();
    return 0;
}
END_OF_MAIN()
