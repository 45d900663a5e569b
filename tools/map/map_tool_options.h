// The map tool's command line:
//   pelmira-map render MAP OUT.png [--layers LIST] [--collision] [--data DIR]
//   pelmira-map check MAP [--data DIR]
//   pelmira-map build SOURCE OUT.map
//   pelmira-map --help | --version
#pragma once

#include "world/world.h"

#include <string>

// The tool's exit codes beside OPTIONS_BAD (2, a wrong command line).
constexpr int MAP_TOOL_DONE = 0;
constexpr int MAP_TOOL_REFUSED = 1;   // the game's reader refuses the map, or the source is no map
constexpr int MAP_TOOL_NO_FILES = 3;  // the tile set, an input or an output file cannot be used

enum class MapCommand { RENDER, CHECK, BUILD };

struct MapToolOptions {
    MapCommand command = MapCommand::CHECK;
    std::string input;   // the map, or the source of build
    std::string output;  // the picture or the built map
    LayerFlags layers = ALL_LAYERS_VISIBLE;
    bool collision = false;
    std::string data_dir;  // empty: found beside the program
};

// OPTIONS_RUN with *options filled, OPTIONS_HELP, OPTIONS_VERSION, or
// OPTIONS_BAD with a one-line reason in *message.
int parse_map_tool_options(int argc, char** argv, MapToolOptions* options, std::string* message);

// The text --help prints.
const char* map_tool_usage();
