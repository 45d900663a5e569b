// Command lines of the dedicated server and the bot.
#include "tools/bot/bot_options.h"
#include "tools/headless/command_line.h"
#include "tools/headless/option_number.h"
#include "tools/server/server_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// argv as the programs get it: the program name first.
struct Argv {
    // Builds the pointers only once the texts are complete: inserting "prog" afterwards could move
    // the strings and leave the pointers dangling. They point into this object's own strings, so a
    // copied Argv would still point at the strings of the one it was copied from.
    explicit Argv(std::vector<std::string> args) : texts(std::move(args)) {
        texts.insert(texts.begin(), "prog");
        for (std::string& t : texts)
            pointers.push_back(t.data());
        // A C program finds a null pointer at argv[argc]. argc() counts the texts and so leaves
        // this entry out.
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// The range is -5 to 8 with both ends included, so the rows try -5 and 8 as well as their
// neighbours -6 and 9. The row of twenty nines does not fit a 64-bit long and has to be refused,
// not wrapped or cut to the limit.
TEST(WholeNumber, AcceptsOnlyDigitsInsideTheRange) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    } cases[] = {
        {"8", true, 8},      {"1", true, 1},   {"-5", true, -5},  {"-6", false, 0}, {"9", false, 0},
        {"", false, 0},      {"-", false, 0},  {"3x", false, 0},  {" 3", false, 0}, {"+3", false, 0},
        {"99999999999999999999", false, 0},   {"0005", true, 5},
    };
    for (const Case& c : cases) {
        // 1234 lies outside the range, so no accepted text can produce it. Finding it again after
        // a refusal shows that the parser left the output alone.
        long out = 1234;
        EXPECT_EQ(parse_whole_number(c.text, -5, 8, &out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 1234) << c.text;
    }
}

// Arguments are taken from left to right, and the first one that settles the result ends the
// reading: "--version --verbose" gives the version, while "--verbose --version" is refused for its
// first word. The check that --players is there comes after that, so --version alone is enough.
TEST(ServerOptions, ReadsPlayersPortAndConfigAndRefusesEverythingElse) {
    struct Case {
        std::vector<std::string> args;
        int result;
        // Compared only in rows that end in OPTIONS_RUN. Port 0 stands for no --port given; it
        // cannot be confused with a typed port, since "--port 0" is refused.
        int players, port;
        const char* config;
        // A piece of the expected message, looked for only in OPTIONS_BAD rows. It pins the range
        // or the argument named and leaves the rest of the wording free.
        const char* message_part;
    } cases[] = {
        {{"--players", "7"}, OPTIONS_RUN, 7, 0, "", ""},
        {{"--players", "1"}, OPTIONS_RUN, 1, 0, "", ""},
        {{"--players=2", "--port", "40000", "--config", "my.cfg"}, OPTIONS_RUN, 2, 40000, "my.cfg", ""},
        {{"--port=1", "--players", "3"}, OPTIONS_RUN, 3, 1, "", ""},
        {{"--help"}, OPTIONS_HELP, 0, 0, "", ""},
        {{"--players", "3", "-h"}, OPTIONS_HELP, 0, 0, "", ""},
        {{"--players", "3", "--version"}, OPTIONS_VERSION, 0, 0, "", ""},
        {{"--version", "--verbose"}, OPTIONS_VERSION, 0, 0, "", ""},
        {{"--verbose", "--version"}, OPTIONS_BAD, 0, 0, "", "unknown argument '--verbose'"},
        {{}, OPTIONS_BAD, 0, 0, "", "--players N is required"},
        {{"--players"}, OPTIONS_BAD, 0, 0, "", "from 1 to 7"},
        {{"--players", "0"}, OPTIONS_BAD, 0, 0, "", "from 1 to 7"},
        {{"--players", "8"}, OPTIONS_BAD, 0, 0, "", "from 1 to 7"},
        {{"--players", "four"}, OPTIONS_BAD, 0, 0, "", "from 1 to 7"},
        {{"--players", "4", "--map"}, OPTIONS_BAD, 0, 0, "", "--map needs a file name"},
        {{"--players", "4", "--port", "0"}, OPTIONS_BAD, 0, 0, "", "1 to 65535"},
        {{"--players", "4", "--port", "65536"}, OPTIONS_BAD, 0, 0, "", "1 to 65535"},
        {{"--players", "4", "--config="}, OPTIONS_BAD, 0, 0, "", "--config needs a file name"},
        {{"--players", "4", "--verbose"}, OPTIONS_BAD, 0, 0, "", "unknown argument '--verbose'"},
        {{"--players", "4", "extra"}, OPTIONS_BAD, 0, 0, "", "unknown argument 'extra'"},
        {{"--playersx", "4"}, OPTIONS_BAD, 0, 0, "", "unknown argument '--playersx'"},
    };
    for (const Case& c : cases) {
        Argv a(c.args);
        // Made anew for each row, so an option left out shows its default and not a value from the
        // row before.
        ServerOptions options;
        std::string message;
        // The row without arguments holds only "prog", so texts[1] exists only when there is more
        // than one text.
        const std::string label = a.texts.size() > 1 ? a.texts[1] : "(none)";
        // A wrong result ends the test here, because the checks below make sense only for the
        // result the row expects. The message is printed along with it and tells why the parser
        // refused.
        ASSERT_EQ(parse_server_options(a.argc(), a.argv(), &options, &message), c.result) << label << ": " << message;
        if (c.result == OPTIONS_RUN) {
            EXPECT_EQ(options.players, c.players) << label;
            EXPECT_EQ(options.port, c.port) << label;
            EXPECT_EQ(options.config, c.config) << label;
        }
        if (c.result == OPTIONS_BAD) {
            EXPECT_NE(message.find(c.message_part), std::string::npos) << label << ": " << message;
        }
    }
}

// Looks for plain substrings, so the help may be laid out freely as long as these words stay in
// it. A new option needs its word added here by hand.
TEST(ServerOptions, HelpNamesEveryOption) {
    const std::string help = server_usage();
    for (const char* word : {"--players N", "--port P", "--config FILE", "--help", "--version", "24785", "SIGTERM"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// The address may stand before or after the options, and a value may follow its option as the next
// argument or after "=". An empty address counts as given but malformed, so its message differs
// from the one for no address at all.
TEST(BotOptions, ReadsAddressWalkSecondsNameAndSay) {
    struct Case {
        std::vector<std::string> args;
        int result;
        const char* address;
        int seconds;
        // The number of steps after parsing: "R5,S2" gives 2, "still" gives 1, and a row without
        // --walk expects the 4 steps of the default walk. A change to that default has to be
        // followed in those rows.
        int walk_steps;
        const char* message_part;
        // These two come last and have defaults, so rows that do not test them can leave them out
        // and still check that both stay empty. The name and the chat text are tried at 36
        // characters or 37, on the two sides of the limit; an empty --say is refused too.
        const char* name = "";
        const char* say = "";
    } cases[] = {
        {{"127.0.0.1"}, OPTIONS_RUN, "127.0.0.1", DEFAULT_BOT_SECONDS, 4, ""},
        {{"127.0.0.1", "--name", "Ann Lee", "--say=hi all"}, OPTIONS_RUN, "127.0.0.1", DEFAULT_BOT_SECONDS, 4, "",
         "Ann Lee", "hi all"},
        {{"127.0.0.1", "--name", std::string(36, 'n')}, OPTIONS_RUN, "127.0.0.1", DEFAULT_BOT_SECONDS, 4, "",
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {{"127.0.0.1", "--name", std::string(37, 'n')}, OPTIONS_BAD, "", 0, 0, "at most 36"},
        {{"127.0.0.1", "--name"}, OPTIONS_BAD, "", 0, 0, "--name needs"},
        {{"127.0.0.1", "--say", ""}, OPTIONS_BAD, "", 0, 0, "1 to 36"},
        {{"127.0.0.1", "--say", std::string(37, 's')}, OPTIONS_BAD, "", 0, 0, "1 to 36"},
        {{"--walk", "R5,S2", "10.0.0.1:4000", "--seconds=7"}, OPTIONS_RUN, "10.0.0.1:4000", 7, 2, ""},
        {{"127.0.0.1", "--walk=still"}, OPTIONS_RUN, "127.0.0.1", DEFAULT_BOT_SECONDS, 1, ""},
        {{"--help", "127.0.0.1"}, OPTIONS_HELP, "", 0, 0, ""},
        {{"127.0.0.1", "--version"}, OPTIONS_VERSION, "", 0, 0, ""},
        {{"--version"}, OPTIONS_VERSION, "", 0, 0, ""},
        {{}, OPTIONS_BAD, "", 0, 0, "ADDRESS is required"},
        {{"--seconds", "5"}, OPTIONS_BAD, "", 0, 0, "ADDRESS is required"},
        {{"127.0.0.1", "10.0.0.1"}, OPTIONS_BAD, "", 0, 0, "unexpected argument '10.0.0.1'"},
        {{"127.0.0.1", "--seconds", "0"}, OPTIONS_BAD, "", 0, 0, "--seconds needs"},
        {{"127.0.0.1", "--seconds"}, OPTIONS_BAD, "", 0, 0, "--seconds needs"},
        {{"127.0.0.1", "--walk", "X5"}, OPTIONS_BAD, "", 0, 0, "--walk: walk step 'X5'"},
        {{"127.0.0.1", "--walk"}, OPTIONS_BAD, "", 0, 0, "--walk needs a pattern"},
        {{"127.0.0.1", "--fast"}, OPTIONS_BAD, "", 0, 0, "unknown option '--fast'"},
        {{""}, OPTIONS_BAD, "", 0, 0, "is not a.b.c.d"},
        {{"localhost"}, OPTIONS_BAD, "", 0, 0, "'localhost' is not a.b.c.d"},
        {{"1.2.3"}, OPTIONS_BAD, "", 0, 0, "is not a.b.c.d"},
        {{":24785"}, OPTIONS_BAD, "", 0, 0, "is not a.b.c.d"},
        {{"10.0.0.1:70000"}, OPTIONS_BAD, "", 0, 0, "is not a.b.c.d"},
    };
    for (const Case& c : cases) {
        Argv a(c.args);
        BotOptions options;
        std::string message;
        const std::string label = a.texts.size() > 1 ? a.texts[1] : "(none)";
        ASSERT_EQ(parse_bot_options(a.argc(), a.argv(), &options, &message), c.result) << label << ": " << message;
        if (c.result == OPTIONS_RUN) {
            EXPECT_EQ(options.address, c.address) << label;
            EXPECT_EQ(options.seconds, c.seconds) << label;
            EXPECT_EQ(options.walk.count, c.walk_steps) << label;
            EXPECT_EQ(options.name, c.name) << label;
            EXPECT_EQ(options.say, c.say) << label;
        }
        if (c.result == OPTIONS_BAD) {
            EXPECT_NE(message.find(c.message_part), std::string::npos) << label << ": " << message;
        }
    }
}

// Without options the server answers searches under the name "pelmira-server", and discovery port
// 0 means that none was given. --no-discovery is a bare switch: with "=yes" it is refused as an
// unknown argument instead of being read as on or off.
TEST(ServerOptions, ReadsTheSearchOptions) {
    struct Case {
        std::vector<std::string> args;
        int result;
        const char* name;
        int discovery_port;
        bool discovery;
        const char* message_part;
    } cases[] = {
        {{"--players", "2"}, OPTIONS_RUN, "pelmira-server", 0, true, ""},
        {{"--players", "2", "--name", "LAN party"}, OPTIONS_RUN, "LAN party", 0, true, ""},
        {{"--players", "2", "--name", std::string(36, 'n')}, OPTIONS_RUN, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 0, true, ""},
        {{"--players", "2", "--discovery-port=24800"}, OPTIONS_RUN, "pelmira-server", 24800, true, ""},
        {{"--no-discovery", "--players", "2"}, OPTIONS_RUN, "pelmira-server", 0, false, ""},
        {{"--players", "2", "--name", std::string(37, 'n')}, OPTIONS_BAD, "", 0, true, "1 to 36"},
        {{"--players", "2", "--name", ""}, OPTIONS_BAD, "", 0, true, "1 to 36"},
        {{"--players", "2", "--name"}, OPTIONS_BAD, "", 0, true, "--name needs"},
        {{"--players", "2", "--discovery-port", "0"}, OPTIONS_BAD, "", 0, true, "--discovery-port needs"},
        {{"--players", "2", "--discovery-port", "65536"}, OPTIONS_BAD, "", 0, true, "--discovery-port needs"},
        {{"--players", "2", "--no-discovery=yes"}, OPTIONS_BAD, "", 0, true, "unknown argument"},
    };
    for (const Case& c : cases) {
        Argv a(c.args);
        ServerOptions options;
        std::string message;
        // The last argument tells these rows apart better than the first, which is "--players" in
        // nearly all of them. It exists even for an empty row, since Argv puts "prog" in front.
        const std::string label = a.texts.back();
        ASSERT_EQ(parse_server_options(a.argc(), a.argv(), &options, &message), c.result) << label << ": " << message;
        if (c.result == OPTIONS_RUN) {
            EXPECT_EQ(options.name, c.name) << label;
            EXPECT_EQ(options.discovery_port, c.discovery_port) << label;
            // No row here expects help or the version, so the else branch below stands for
            // OPTIONS_BAD. A row with another result would be held to a message part as well.
            EXPECT_EQ(options.discovery, c.discovery) << label;
        } else {
            EXPECT_NE(message.find(c.message_part), std::string::npos) << label << ": " << message;
        }
    }
    const std::string help = server_usage();
    for (const char* word : {"--name NAME", "--discovery-port P", "--no-discovery", "24786"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// --find takes the place of the address: either one is enough, both together are refused.
// --discovery-port does not switch the search on by itself, so without --find the bot still asks
// for an address.
TEST(BotOptions, FindSearchesInsteadOfJoining) {
    struct Case {
        std::vector<std::string> args;
        int result;
        int discovery_port;
        const char* message_part;
    } cases[] = {
        {{"--find"}, OPTIONS_RUN, 0, ""},
        {{"--find", "--discovery-port", "24800", "--config", "my.cfg"}, OPTIONS_RUN, 24800, ""},
        {{"--find", "127.0.0.1"}, OPTIONS_BAD, 0, "--find takes no ADDRESS"},
        {{"--find", "--discovery-port", "0"}, OPTIONS_BAD, 0, "--discovery-port needs"},
        {{"--discovery-port", "24800"}, OPTIONS_BAD, 0, "ADDRESS is required"},
    };
    for (const Case& c : cases) {
        Argv a(c.args);
        BotOptions options;
        std::string message;
        const std::string label = a.texts.back();
        ASSERT_EQ(parse_bot_options(a.argc(), a.argv(), &options, &message), c.result) << label << ": " << message;
        if (c.result == OPTIONS_RUN) {
            EXPECT_TRUE(options.find) << label;
            EXPECT_EQ(options.discovery_port, c.discovery_port) << label;
        } else {
            EXPECT_NE(message.find(c.message_part), std::string::npos) << label << ": " << message;
        }
    }
    EXPECT_NE(bot_usage().find("--find"), std::string::npos);
}

}  // namespace
