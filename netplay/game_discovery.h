// What a serving game tells a search for games about itself, and when it
// answers: the game's tick and the gathering's waits poll its discovery
// socket, so answering costs no wake-up of its own.
#pragma once

#include "netplay/net_game.h"

// The map name replies give when no map file was loaded.
constexpr char START_UP_MAP_NAME[] = "start-up map";
// The host's name in replies when it has none: what the others call it.
constexpr char UNNAMED_HOST[] = "player 1";

// Opens game.discovery on `port` and keeps the names replies give:
// `host_name` ("" : player 1's name, else UNNAMED_HOST) and
// `map_name` ("" : START_UP_MAP_NAME). NET_OK, or NET_FAILED when the port
// cannot be had (the game serves on without answering searches).
int net_game_open_discovery(NetGame& game, int port, const char* host_name, const char* map_name);
// Closes game.discovery; nothing happens when it is not open.
void net_game_close_discovery(NetGame& game);

// The reply of a server in its present state: its game port, the players
// that have joined (player 1 when it plays, and every seat a connected
// player holds) of those expected, and whether the game runs.
DiscoveryReply discovery_reply_of(const NetGame& game);

// Answers the waiting queries (discovery_answer_poll); the replies sent.
// Run where the game's state may be read: in the tick, or before the
// exchange starts.
int net_game_answer_searches(NetGame& game, int now);
