// Reading the bot's options.
#include "tools/bot/bot_options.h"

#include "net/internet_driver.h"

#include "tools/headless/command_line.h"
#include "tools/headless/option_number.h"

#include <cstring>

// Turns the bot's command line into a BotOptions and supplies the help text. parse_bot_options
// goes through the arguments once, trying the known options in turn and taking what is left as the
// server address, then checks the combination and has the walk text parsed. Results gather in a
// local copy that reaches the caller only with OPTIONS_RUN; a refusal leaves its reason in
// *message through options_bad. The help text takes its named walks from walk_pattern_help, so the
// two stay in step.
std::string bot_usage() {
    return "Usage: pelmira-bot ADDRESS [--walk PATTERN] [--seconds S] [--config FILE] [--name NAME] [--say TEXT]\n"
           "Joins the network game served at ADDRESS (a.b.c.d or a.b.c.d:port) as a player\n"
           "without a display, walks a scripted pattern over the default map and prints what\n"
           "it sees of the other players as JSON lines on standard output.\n"
           "  --walk PATTERN  steps joined by ',', each a direction L R U D LU LD RU RD\n"
           "                  (or S to stand) and a count of 33 ms frames, e.g. R20,D10,S5;\n"
           "                  or a named walk (default square):\n" +
           walk_pattern_help() +
           "                  After the walk the bot stands still.\n"
           "  --seconds S     end after S seconds, joining included (default 30)\n"
           "  --config FILE   network library settings to read (netlib.cfg format)\n"
           "  --name NAME     the name the other players see (at most 36 characters)\n"
           "  --say TEXT      says TEXT in the chat once, a second after the game began\n"
           "                  (at most 36 characters)\n"
           "Besides the state lines it prints one JSON line per event of the game:\n"
           "joined, left, back, chat, map and server_gone (the bot then ends).\n"
           "  --help          this text\n"
           "  --version       the version\n"
           "Exit code 0 after a game, 1 when it could not join, 2 for bad options.\n"
           "\n"
           "       pelmira-bot --find [--discovery-port P] [--config FILE]\n"
           "Searches the local network for games for a second (a query to every IPv4\n"
           "interface's broadcast address and to this machine) and prints one JSON line\n"
           "per game that answers (kind \"found\"), then ends with exit code 0.\n"
           "  --discovery-port P  the port servers answer searches on (default 24786, or\n"
           "                  the configuration file's [discovery] port)\n";
}

// Arguments are judged left to right and the first verdict ends the parse: "--help --bogus" gives
// OPTIONS_HELP, "--bogus --help" gives OPTIONS_BAD. A repeated option overwrites its earlier
// value.
int parse_bot_options(int argc, char** argv, BotOptions* options, std::string* message) {
    BotOptions parsed;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        const char* value = nullptr;
        if (is_help_option(arg))
            return OPTIONS_HELP;
        if (is_version_option(arg))
            return OPTIONS_VERSION;
        long n;
        int r;
        // A helper gives 0 for a different argument, which leads on to the next branch; nonzero
        // means the option was recognised, and r < 0 that its value is missing or unusable. The
        // helper also moves i onto a separate value: with "--seconds 20" at 1 and 2, i becomes 2
        // and the loop goes on at 3.
        if ((r = take_option_value(argc, argv, &i, "--walk", &value)) != 0) {
            if (r < 0)
                return options_bad(message, "--walk needs a pattern");
            parsed.walk_text = value;
        } else if ((r = take_number_option(argc, argv, &i, "--seconds", 1, MAX_BOT_SECONDS, &n)) != 0) {
            if (r < 0)
                return options_bad(message, "--seconds needs a number of seconds from 1 to " + std::to_string(MAX_BOT_SECONDS));
            parsed.seconds = static_cast<int>(n);
        } else if ((r = take_file_option(argc, argv, &i, "--config", &parsed.config)) != 0) {
            if (r < 0)
                return options_bad(message, "--config needs a file name");
        } else if ((r = take_option_value(argc, argv, &i, "--name", &value)) != 0) {
            // r < 0 has to be tested first, because value can still be null then and strlen must
            // not see it. The limit counts bytes, so a multi-byte character uses up more than one.
            if (r < 0 || std::strlen(value) > 36)
                return options_bad(message, "--name needs a name of at most 36 characters");
            parsed.name = value;
        } else if ((r = take_option_value(argc, argv, &i, "--say", &value)) != 0) {
            // An empty text is refused because an empty say stands for saying nothing.
            if (r < 0 || std::strlen(value) > 36 || value[0] == '\0')
                return options_bad(message, "--say needs a text of 1 to 36 characters");
            parsed.say = value;
        } else if (std::strcmp(arg, "--find") == 0) {
            parsed.find = true;
        } else if ((r = take_number_option(argc, argv, &i, "--discovery-port", 1, 65535, &n)) != 0) {
            if (r < 0)
                return options_bad(message, "--discovery-port needs a UDP port number from 1 to 65535");
            parsed.discovery_port = static_cast<int>(n);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return options_bad(message, std::string("unknown option '") + arg + "'");
        } else if (parsed.address.empty()) {
            // Starts out invalid, so text longer than INET_ADDRESS_CHARS is refused below without
            // reaching the address reader.
            uint32_t host = INET_INVALID_HOST;
            int port = 0;
            if (std::string(arg).size() <= INET_ADDRESS_CHARS)
                inet_parse_address(arg, &host, &port);
            // The address reader takes a port's leading digits; a bot's port is all digits.
            const char* colon = strchr(arg, ':');
            long whole_port = 0;
            if (colon && !parse_whole_number(colon + 1, 1, 65535, &whole_port))
                host = INET_INVALID_HOST;
            if (host == INET_INVALID_HOST || host == 0)
                return options_bad(message, std::string("the server address '") + arg + "' is not a.b.c.d or a.b.c.d:port");
            parsed.address = arg;
        } else {
            return options_bad(message, std::string("unexpected argument '") + arg + "'");
        }
    }
    // Checked after the loop so that --find and ADDRESS clash in either order.
    if (parsed.find && !parsed.address.empty())
        return options_bad(message, "--find takes no ADDRESS");
    if (parsed.address.empty() && !parsed.find)
        return options_bad(message, "the server's ADDRESS is required");
    std::string walk_message;
    // Parsed after the loop so that the default "square" takes the same path as a given --walk.
    if (!parse_walk_pattern(parsed.walk_text.c_str(), &parsed.walk, &walk_message))
        return options_bad(message, "--walk: " + walk_message);
    *options = parsed;
    return OPTIONS_RUN;
}
