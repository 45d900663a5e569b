// The dedicated server's command line:
//   pelmira-server --players N [--port P] [--config FILE] [--map FILE]
//                  [--name NAME] [--discovery-port P] [--no-discovery]
#pragma once

#include <string>

constexpr int DEFAULT_GAME_PORT = 24785;

struct ServerOptions {
    int players = 0;     // 1 to 7 players who join; the server's own empty seat is not counted
    int port = 0;        // 0: the internet driver's default port (24785 or the config's)
    std::string config;  // empty: no configuration file read
    std::string map;     // empty: the start-up map
    std::string name = "pelmira-server";  // the host's name searches see; at most 36 characters
    int discovery_port = 0;  // 0: the library's (24786 or the config's)
    bool discovery = true;   // answers searches for games
};

// OPTIONS_RUN with *options filled, OPTIONS_HELP for --help,
// OPTIONS_VERSION for --version, or OPTIONS_BAD with a one-line reason in
// *message.
int parse_server_options(int argc, char** argv, ServerOptions* options, std::string* message);

// The text --help prints.
const char* server_usage();
