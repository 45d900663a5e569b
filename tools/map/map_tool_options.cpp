// Reading the map tool's command line.
#include "tools/map/map_tool_options.h"

#include "tools/headless/command_line.h"
#include "tools/map/layer_list.h"

#include <cstring>

// Turns the command line into a MapToolOptions and supplies the help text. One pass takes options
// and plain words in whatever order they come: the first plain word is the command, the next two
// are files. Whether they suit the command is checked after the pass, since an option may stand
// before the command. Everything is gathered in a local copy that replaces the caller's options
// only on success.
const char* map_tool_usage() {
    return "Usage: pelmira-map render MAP OUT.png [--layers LIST] [--collision] [--data DIR]\n"
           "       pelmira-map check MAP [--data DIR]\n"
           "       pelmira-map build SOURCE OUT.map\n"
           "       pelmira-map --help | --version\n"
           "Works on the game's map files without a display, reading them with the game's\n"
           "own reader: a map the game refuses is refused here too, with the reason.\n"
           "  render         draws the whole map with the game's renderer and tile set,\n"
           "                 32 pixels a cell, as a PNG picture (no players)\n"
           "  check          prints the map's size and whether the game loads it\n"
           "  build          makes a map file from a map source (a text of keys, layer\n"
           "                 grids and a collision grid; see data/maps/)\n"
           "  --layers LIST  the tile layers to draw, 1 to 6, such as 1-3,5 (all by default)\n"
           "  --collision    tints the blocked cells red\n"
           "  --data DIR     the folder of the tile set PLMdata.dat (by default the\n"
           "                 program's own folder, or the installed game's data folder)\n"
           "  --help         this text\n"
           "  --version      the version\n"
           "Exit code 0 when done, 1 when the map (or the source) is refused, 2 for a wrong\n"
           "command line, 3 when the tile set or a file cannot be used.\n";
}

int parse_map_tool_options(int argc, char** argv, MapToolOptions* options, std::string* message) {
    MapToolOptions parsed;
    std::string files[2];
    int file_count = 0;
    bool have_command = false, have_layers = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // Help and version end the pass at once, so nothing after them is checked, but a mistake
        // before them is reported first.
        if (is_help_option(arg)) return OPTIONS_HELP;
        if (is_version_option(arg)) return OPTIONS_VERSION;
        const char* value = nullptr;
        int r;
        // A result of 0 lets the argument fall through to the next test; a negative one means the
        // option was found but cannot be used.
        if ((r = take_option_value(argc, argv, &i, "--layers", &value)) != 0) {
            // A repeated --layers replaces the earlier list and does not add to it: "--layers 1
            // --layers 5" leaves only layer 5.
            if (r < 0 || parse_layer_list(value, &parsed.layers) != 0)
                return options_bad(message, "--layers needs a list of layers 1 to 6, such as 1-3,5");
            // Kept apart because parsed.layers cannot show that the option was given: "1-6" looks
            // the same as the default.
            have_layers = true;
        } else if ((r = take_file_option(argc, argv, &i, "--data", &parsed.data_dir)) != 0) {
            if (r < 0) return options_bad(message, "--data needs a folder");
        } else if (std::strcmp(arg, "--collision") == 0) {
            parsed.collision = true;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // Needs a character after the dash; a lone "-" is taken as a plain word.
            return options_bad(message, std::string("unknown option '") + arg + "'");
        } else if (!have_command) {
            if (std::strcmp(arg, "render") == 0) parsed.command = MapCommand::RENDER;
            else if (std::strcmp(arg, "check") == 0) parsed.command = MapCommand::CHECK;
            else if (std::strcmp(arg, "build") == 0) parsed.command = MapCommand::BUILD;
            else return options_bad(message, std::string("unknown command '") + arg + "' (render, check or build)");
            have_command = true;
        } else if (file_count < 2) {
            files[file_count++] = arg;
        } else {
            return options_bad(message, std::string("one file too many: '") + arg + "'");
        }
    }
    // The command starts out as CHECK, so without this test a missing command would pass for
    // check.
    if (!have_command) return options_bad(message, "a command is needed: render, check or build");
    const bool render = parsed.command == MapCommand::RENDER;
    const bool check = parsed.command == MapCommand::CHECK;
    if (check && file_count != 1) return options_bad(message, "check needs one map file");
    // Render and build both read one file and write another.
    if (!check && file_count != 2)
        return options_bad(message, render ? "render needs a map file and a picture to write"
                                           : "build needs a map source and a map file to write");
    // These would have no effect on the other commands, so they are refused rather than ignored.
    // The collision flag starts false and is only ever set by its option, so it needs no second
    // flag.
    if (!render && (have_layers || parsed.collision))
        return options_bad(message, "--layers and --collision belong to render");
    if (parsed.command == MapCommand::BUILD && !parsed.data_dir.empty())
        return options_bad(message, "--data belongs to render and check");
    parsed.input = files[0];
    // Stays empty for check, which has only one file.
    parsed.output = files[1];
    *options = parsed;
    return OPTIONS_RUN;
}
