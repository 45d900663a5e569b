// The bot's command line:
//   pelmira-bot ADDRESS [--walk PATTERN] [--seconds S] [--config FILE] [--name NAME] [--say TEXT]
//   pelmira-bot --find [--discovery-port P] [--config FILE]
#pragma once

#include "tools/bot/walk_pattern.h"

#include <string>

constexpr int DEFAULT_BOT_SECONDS = 30;
constexpr int MAX_BOT_SECONDS = 86400;

struct BotOptions {
    std::string address;  // the server, a.b.c.d or a.b.c.d:port
    std::string walk_text = "square";
    WalkPattern walk{};
    int seconds = DEFAULT_BOT_SECONDS;  // the whole run, joining included
    std::string config;                 // empty: no configuration file read
    std::string name;                   // the name the others see; at most 36 characters
    std::string say;                    // said once, a second after the game began; empty: nothing
    bool find = false;                  // search for games, print each reply and end; no ADDRESS
    int discovery_port = 0;             // 0: the library's (24786 or the config's)
};
constexpr int BOT_SAY_AFTER_MS = 1000;

// OPTIONS_RUN with *options filled, OPTIONS_HELP for --help,
// OPTIONS_VERSION for --version, or OPTIONS_BAD with a one-line reason in
// *message.
int parse_bot_options(int argc, char** argv, BotOptions* options, std::string* message);

std::string bot_usage();
