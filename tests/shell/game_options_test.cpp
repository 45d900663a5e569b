// The game's command line, read without a display: options, refusals and
// the map file named from the caller's directory.
#include "shell/game_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// argv as the program gets it: the program name first.
struct Argv {
    // Collects the pointers only after the program name is inserted, since inserting shifts the
    // strings and may change where c_str() points. They refer to this object's own texts and hold
    // only while those stay unchanged. The list ends with a null pointer as a real argv does;
    // argc() counts the texts and so leaves it out.
    explicit Argv(std::vector<std::string> args) : texts(std::move(args)) {
        texts.insert(texts.begin(), "pelmira");
        for (const std::string& t : texts)
            pointers.push_back(t.c_str());
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts.size()); }
    const char* const* argv() const { return pointers.data(); }
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
};

// Arguments are read from left to right, and the first that settles the outcome wins: -h before
// --bogus gives help, --bogus before --help is refused. A later --map replaces an earlier one, and
// the word after --map is taken as the file name even when it looks like an option.
TEST(GameOptions, ReadsTheMapHelpAndVersionAndRefusesEverythingElse) {
    struct Case {
        std::vector<std::string> args;
        int result;
        const char* map_file;      // after GAME_OPTIONS_RUN
        const char* message_part;  // after GAME_OPTIONS_BAD
    } cases[] = {
        {{}, GAME_OPTIONS_RUN, "", ""},
        {{"--map", "village.map"}, GAME_OPTIONS_RUN, "village.map", ""},
        {{"--map=/tmp/a b.map"}, GAME_OPTIONS_RUN, "/tmp/a b.map", ""},
        {{"--map", "first.map", "--map", "second.map"}, GAME_OPTIONS_RUN, "second.map", ""},
        {{"--map", "--help"}, GAME_OPTIONS_RUN, "--help", ""},
        {{"--help"}, GAME_OPTIONS_HELP, "", ""},
        {{"-h", "--bogus"}, GAME_OPTIONS_HELP, "", ""},
        {{"--map", "x.map", "--help"}, GAME_OPTIONS_HELP, "", ""},
        {{"--version"}, GAME_OPTIONS_VERSION, "", ""},
        {{"--version", "--help"}, GAME_OPTIONS_VERSION, "", ""},
        {{"--map"}, GAME_OPTIONS_BAD, "", "--map needs a map file name"},
        {{"--map="}, GAME_OPTIONS_BAD, "", "--map needs a map file name"},
        {{"--map", ""}, GAME_OPTIONS_BAD, "", "--map needs a map file name"},
        {{"--bogus", "--help"}, GAME_OPTIONS_BAD, "", "unknown option '--bogus'"},
        {{"--mapfile", "x.map"}, GAME_OPTIONS_BAD, "", "unknown option '--mapfile'"},
        {{"-v"}, GAME_OPTIONS_BAD, "", "unknown option '-v'"},
        {{"village.map"}, GAME_OPTIONS_BAD, "", "unexpected argument 'village.map'"},
    };
    for (const Case& c : cases) {
        const Argv a(c.args);
        GameOptions options;
        // A marker that only a run may replace. Help, version and refusals must leave it, even
        // after a good --map: "--map x.map --help" still ends with "(untouched)".
        options.map_file = "(untouched)";
        std::string message;
        std::string label;
        // Starts at 1 to skip the program name. The brackets show where an argument ends, so
        // [--map=/tmp/a b.map] is plainly one and not two.
        for (size_t i = 1; i < a.texts.size(); i++)
            label += "[" + a.texts[i] + "]";
        ASSERT_EQ(parse_game_options(a.argc(), a.argv(), &options, &message), c.result) << label << ": " << message;
        const std::string map_after = c.result == GAME_OPTIONS_RUN ? c.map_file : "(untouched)";
        EXPECT_EQ(options.map_file, map_after) << label;
        if (c.result == GAME_OPTIONS_BAD) {
            EXPECT_NE(message.find(c.message_part), std::string::npos) << label << ": " << message;
        }
    }
}

// Searches for single words, so the usage text may be reworded or laid out differently as long as
// these stay in it.
TEST(GameOptions, HelpNamesEveryOptionTheVirtualDisplayAndThePlayersFolder) {
    const std::string help = game_usage();
    for (const char* word : {"--map FILE", "--help", "--version", "xvfb-run pelmira", "$XDG_DATA_HOME/pelmira",
                             "~/.local/share/pelmira", "netlib.cfg"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// A relative name is joined with exactly one slash, whether or not the directory ends in one, and
// ".." is kept, not resolved. An absolute name ignores the directory.
TEST(GameOptions, MapFileIsNamedFromTheCallersDirectory) {
    struct Case {
        const char* cwd;
        const char* path;
        const char* expected;
    } cases[] = {
        {"/home/p", "village.map", "/home/p/village.map"},
        {"/home/p", "maps/a.map", "/home/p/maps/a.map"},
        {"/home/p", "../a.map", "/home/p/../a.map"},
        {"/", "a.map", "/a.map"},
        {"/home/p/", "a.map", "/home/p/a.map"},
        {"/home/p", "/srv/a.map", "/srv/a.map"},
        {"/home/p", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path_from(c.cwd, c.path), c.expected) << c.cwd << " + " << c.path;
}

}  // namespace
