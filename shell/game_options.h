// The game's command line: pelmira [--map FILE] | --help | --version.
// Read before anything starts, without a display.
#pragma once

#include <string>

// Results of parse_game_options. GAME_OPTIONS_BAD is also the exit code.
constexpr int GAME_OPTIONS_RUN = 0;
constexpr int GAME_OPTIONS_HELP = 1;
constexpr int GAME_OPTIONS_BAD = 2;
constexpr int GAME_OPTIONS_VERSION = 3;

struct GameOptions {
    // --map FILE: the map to start on; empty when not given. After
    // parse_game_options it is as typed; main makes it absolute (against the
    // caller's working directory) before start-up changes directory.
    std::string map_file;
};

// Reads argv[1..argc-1]: "--help" or "-h", "--version", "--map FILE" or
// "--map=FILE" (a later one replaces an earlier one). The first of --help,
// --version and a bad argument decides the result. GAME_OPTIONS_RUN with *options filled,
// GAME_OPTIONS_HELP, GAME_OPTIONS_VERSION, or GAME_OPTIONS_BAD with a
// one-line reason in *message and *options unchanged.
int parse_game_options(int argc, const char* const* argv, GameOptions* options, std::string* message);

// `path` as seen from directory `cwd`: unchanged when it is absolute or
// empty, else cwd + "/" + path.
std::string path_from(const std::string& cwd, const std::string& path);

// The text --help prints.
const char* game_usage();

// What the game prints for a result other than GAME_OPTIONS_RUN, and the
// exit code it then ends with: the usage or the version line on standard
// output (0), or the message and a pointer to --help on standard error
// (GAME_OPTIONS_BAD).
int report_game_options(int result, const std::string& message);
