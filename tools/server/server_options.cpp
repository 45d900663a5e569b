// Reading the dedicated server's options.
#include "tools/server/server_options.h"

#include "tools/headless/command_line.h"

const char* server_usage() {
    return "Usage: pelmira-server --players N [--port P] [--config FILE]\n"
           "Hosts a network game without playing in it: waits for N - 1 players to join,\n"
           "then relays every player's state to the others, 100 times a second.\n"
           "  --players N    players in the game, 2 to 8, counting this server\n"
           "  --port P       UDP port to listen on, 1 to 65535 (default 24785, or the\n"
           "                 port the configuration file sets)\n"
           "  --config FILE  network library settings to read (netlib.cfg format)\n"
           "  --help         this text\n"
           "  --version      the version\n"
           "Prints one line per event and a stats line every 10 seconds.\n"
           "SIGINT or SIGTERM closes every connection and ends with exit code 0.\n";
}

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
        if ((r = take_number_option(argc, argv, &i, "--players", 2, 8, &n)) != 0) {
            if (r < 0)
                return options_bad(message, "--players needs a number of players from 2 to 8");
            parsed.players = static_cast<int>(n);
            have_players = true;
        } else if ((r = take_number_option(argc, argv, &i, "--port", 1, 65535, &n)) != 0) {
            if (r < 0)
                return options_bad(message, "--port needs a UDP port number from 1 to 65535");
            parsed.port = static_cast<int>(n);
        } else if ((r = take_file_option(argc, argv, &i, "--config", &parsed.config)) != 0) {
            if (r < 0)
                return options_bad(message, "--config needs a file name");
        } else {
            return options_bad(message, std::string("unknown argument '") + arg + "'");
        }
    }
    if (!have_players)
        return options_bad(message, "--players N is required");
    *options = parsed;
    return OPTIONS_RUN;
}
