// Reading the game's command line and answering --help and --version.
#include "shell/game_options.h"

#include "plm_version.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns the command line into either a filled GameOptions or a result code that ends the program
// before anything starts. parse_game_options walks the arguments once, left to right, and returns
// at the first help, version or bad argument. A result other than GAME_OPTIONS_RUN goes to
// report_game_options, which prints and gives the exit code. The map name stays as typed until
// path_from is applied to it.
constexpr const char* MAP_OPTION = "--map";

int bad(std::string* message, const std::string& text) {
    *message = text;
    return GAME_OPTIONS_BAD;
}

}  // namespace

const char* game_usage() {
    return "Usage: pelmira [--map FILE]\n"
           "       pelmira --help | --version\n"
           "A small top-down tile-map game with a map editor, a prefab editor and network\n"
           "play for two to eight players. Needs a display (X11); without one, run it under\n"
           "a virtual display: xvfb-run pelmira\n"
           "  --map FILE  start on the map saved in FILE (a map file of the editor)\n"
           "  --help      this text\n"
           "  --version   the version\n"
           "Installed, the game works in its player's folder, $XDG_DATA_HOME/pelmira\n"
           "(~/.local/share/pelmira when XDG_DATA_HOME is not set), made on the first run\n"
           "with copies of the shipped maps: maps are saved and loaded there, a netlib.cfg\n"
           "there sets the network library, and a PLMdata.dat or PLMglobl.dat there is used\n"
           "instead of the installed one. Started from its build tree, it works in the\n"
           "directory it is started in, and reads a netlib.cfg there.\n"
           "Exit code 0 after Quit, 1 when it cannot start, 2 for bad options.\n";
}

int parse_game_options(int argc, const char* const* argv, GameOptions* options, std::string* message) {
    // Collected apart from *options, so a bad argument after a good --map leaves the caller's
    // struct as it was.
    GameOptions parsed;
    const size_t map_length = std::strlen(MAP_OPTION);
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            return GAME_OPTIONS_HELP;
        if (std::strcmp(arg, "--version") == 0)
            return GAME_OPTIONS_VERSION;
        // The character after the prefix must end the word or be '=': --map=a matches, while
        // --maps falls through to the unknown option.
        if (std::strncmp(arg, MAP_OPTION, map_length) == 0 && (arg[map_length] == '\0' || arg[map_length] == '=')) {
            const char* value = nullptr;
            // With '=' the value starts at index 6; otherwise the next argument is consumed
            // whatever it looks like, so --map --help names a file called --help.
            if (arg[map_length] == '=')
                value = arg + map_length + 1;
            else if (i + 1 < argc)
                value = argv[++i];
            // Catches --map as the last word, --map= and an empty next argument.
            if (value == nullptr || value[0] == '\0')
                return bad(message, "--map needs a map file name");
            parsed.map_file = value;
            continue;
        }
        if (arg[0] == '-')
            return bad(message, std::string("unknown option '") + arg + "'");
        return bad(message, std::string("unexpected argument '") + arg + "' (a map is given with --map FILE)");
    }
    *options = parsed;
    return GAME_OPTIONS_RUN;
}

std::string path_from(const std::string& cwd, const std::string& path) {
    if (path.empty() || path[0] == '/')
        return path;
    // An unknown cwd leaves the path relative, and a cwd of / gives /a.map rather than //a.map.
    if (cwd.empty() || cwd.back() == '/')
        return cwd + path;
    return cwd + "/" + path;
}

int report_game_options(int result, const std::string& message) {
    switch (result) {
    case GAME_OPTIONS_HELP:
        std::fputs(game_usage(), stdout);
        return 0;
    case GAME_OPTIONS_VERSION:
        std::printf("pelmira %s\n", PLM_VERSION);
        return 0;
    default:
        std::fprintf(stderr, "pelmira: %s\nTry 'pelmira --help'.\n", message.c_str());
        return GAME_OPTIONS_BAD;
    }
}
