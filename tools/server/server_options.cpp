// Reading the dedicated server's options.
#include "tools/server/server_options.h"

#include "tools/headless/command_line.h"

#include <cstring>

// Turns the command line into a ServerOptions value by walking the arguments once, from left to
// right, and offering each one to the options in a fixed order. Values gather in a local record
// that is copied to the caller only after the whole line has been accepted, so a refused line
// leaves *options as it was. The usage text repeats the ranges, the name length and the default
// ports as plain words, so a change to a check or default has to be made there too.
const char* server_usage() {
    return "Usage: pelmira-server --players N [--port P] [--config FILE] [--map FILE]\n"
           "                      [--name NAME] [--discovery-port P] [--no-discovery]\n"
           "Hosts a network game without playing in it: the game begins at once with N\n"
           "free seats, players join and leave while it runs, and every player's state,\n"
           "name and chat lines are relayed to the others, 100 times a second.\n"
           "  --players N    seats for players, 1 to 7\n"
           "  --port P       UDP port to listen on, 1 to 65535 (default 24785, or the\n"
           "                 port the configuration file sets)\n"
           "  --config FILE  network library settings to read (netlib.cfg format)\n"
           "  --map FILE     the map every player plays (a map file of the editor); a file\n"
           "                 the map reader refuses ends the server with exit code 2\n"
           "  --name NAME    the host's name a search for games shows (at most 36\n"
           "                 characters; default pelmira-server)\n"
           "  --discovery-port P  UDP port on which searches for games are answered,\n"
           "                 1 to 65535 (default 24786, or the configuration file's\n"
           "                 [discovery] port)\n"
           "  --no-discovery answer no search for games\n"
           "  --help         this text\n"
           "  --version      the version\n"
           "Prints one line per event and a stats line every 10 seconds.\n"
           "SIGINT or SIGTERM tells the players that the game has ended, closes every\n"
           "connection and ends with exit code 0.\n";
}

// The first argument that settles the matter wins: "--help --players 9" returns OPTIONS_HELP,
// while "--players 9 --help" returns OPTIONS_BAD.
int parse_server_options(int argc, char** argv, ServerOptions* options, std::string* message) {
    ServerOptions parsed;
    bool have_players = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (is_help_option(arg))
            return OPTIONS_HELP;
        if (is_version_option(arg))
            return OPTIONS_VERSION;
        long n;
        int r;
        const char* value = nullptr;
        // r is 0 when the argument is not this option, which passes it to the next branch, and
        // negative when the option is there without a usable value. i goes in by address so that
        // the loop can be moved past a separate value.
        if ((r = take_number_option(argc, argv, &i, "--players", 1, 7, &n)) != 0) {
            if (r < 0)
                return options_bad(message, "--players needs a number of players from 1 to 7");
            parsed.players = static_cast<int>(n);
            have_players = true;
        } else if ((r = take_number_option(argc, argv, &i, "--port", 1, 65535, &n)) != 0) {
            if (r < 0)
                return options_bad(message, "--port needs a UDP port number from 1 to 65535");
            // The range starts at 1 because 0 stands for a port that was not given. Repeating the
            // option overwrites the value, so "--port 5000 --port 6000" leaves 6000.
            parsed.port = static_cast<int>(n);
        } else if ((r = take_file_option(argc, argv, &i, "--config", &parsed.config)) != 0) {
            if (r < 0)
                return options_bad(message, "--config needs a file name");
        } else if ((r = take_file_option(argc, argv, &i, "--map", &parsed.map)) != 0) {
            if (r < 0)
                return options_bad(message, "--map needs a file name");
        } else if ((r = take_option_value(argc, argv, &i, "--name", &value)) != 0) {
            // r is tested first because value may still be null when it is negative. strlen counts
            // bytes: 36 pass, 37 are refused.
            if (r < 0 || value[0] == '\0' || std::strlen(value) > 36)
                return options_bad(message, "--name needs a name of 1 to 36 characters");
            parsed.name = value;
        } else if ((r = take_number_option(argc, argv, &i, "--discovery-port", 1, 65535, &n)) != 0) {
            if (r < 0)
                return options_bad(message, "--discovery-port needs a UDP port number from 1 to 65535");
            parsed.discovery_port = static_cast<int>(n);
        } else if (std::strcmp(arg, "--no-discovery") == 0) {
            parsed.discovery = false;
        } else {
            return options_bad(message, std::string("unknown argument '") + arg + "'");
        }
    }
    // Tested after the loop so that --players may stand anywhere on the line.
    if (!have_players)
        return options_bad(message, "--players N is required");
    *options = parsed;
    return OPTIONS_RUN;
}
