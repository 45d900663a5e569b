// The program's entry: the command line, start-up, title, set-up, frame
// loop, shutdown.
#include "editor/map_files.h"
#include "game/game_setup.h"
#include "game/program.h"
#include "game/start_menu.h"
#include "game/title.h"
#include "shell/frame_loop.h"
#include "shell/game_options.h"
#include "shell/network_front.h"
#include "shell/shutdown.h"
#include "shell/startup.h"

#include <string>
#include <unistd.h>

namespace {

std::string current_directory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    GameOptions options;
    std::string message;
    const int parsed = parse_game_options(argc, argv, &options, &message);
    if (parsed != GAME_OPTIONS_RUN)
        return report_game_options(parsed, message);
    // Named from where the player typed it, whatever directory the game works in.
    options.map_file = path_from(current_directory(), options.map_file);

    GamePaths paths;
    if (find_working_place(&paths) != 0 || start_up(paths) != 0)
        return 1;
    fade_title_in();
    run_start_menu();
    // The fade-out and the set-up run after "Quit" as well.
    fade_title_out();
    game_setup();
    // As "Load Map" loads it: a file the reader refuses says why in its box
    // and the game starts on the start-up map.
    if (!options.map_file.empty())
        load_map(options.map_file.c_str());
    network_front_install();
    run_frame_loop();
    shut_down();
    return 0;
}
END_OF_MAIN()
