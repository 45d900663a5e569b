// A network game from start to end: hosting it or joining one (the set-up's
// steps, then the game begins), beginning it once its connections are made,
// and leaving it. The game's dialog, the dedicated server and the bot all
// host and join through these.
#pragma once

#include "netplay/net_game.h"
#include "netplay/network_setup.h"

// Hosts a game of `count` players on driver `driver_id`: this program
// becomes the server, gathers the clients into `game` (hooks.joined as each
// one is accepted, the notices of gather_clients), sends them the count and
// begins the game. SETUP_OK once it runs; else the first failure of the
// gathering (SETUP_BAD_COUNT for a count outside 2 to 8) with what was
// opened left in the slots: leave the game to close it.
int host_network_game(int driver_id, int count, NetGame& game, const SetupHooks& hooks);

// Opens a game of `count` players (2 to 8, counting this server) on driver
// `driver_id` without waiting for anyone: the listener opens and the game
// begins at once with every seat free; players take seats while it runs
// (seat_taking.h). SETUP_OK once it runs; else the listener's failure
// (SETUP_BAD_COUNT for a count outside 2 to 8).
int open_network_game(int driver_id, int count, NetGame& game, const SetupHooks& hooks);

// Joins the game of the server at `address`: this program becomes a client,
// connects into player 2's slot, waits for the player count and begins the
// game. SETUP_OK once it runs (the count is then game.player_count); else
// the failure of join_server, with a connection that was made left in the
// slot: leave the game to close it.
int join_network_game(int driver_id, const char* address, NetGame& game, const SetupHooks& hooks);

// Players 2 to `count` of the table become active at the start position
// (world/start_values.h). Counts outside 2 to 8 change nothing.
void activate_remote_players(PlayerTable& players, int count);

// The remote players are made active first and the count is published last,
// so the exchange never starts with players 2 to `count` inactive and never
// overwrites states that have already arrived. The blocks carry the name of
// player 1's record; a server shares its world's map. -1 for a count
// outside 2 to 8.
int begin_network_game(NetGame& game, int count);

// How long a server that ends its game waits for the clients to
// acknowledge that it did.
constexpr int GAME_END_LINGER_MS = 500;

// Leaves the game: the exchange stops (the count goes to 0 and a running
// tick is waited for); a server tells every client that takes it that the
// game has ended and waits up to GAME_END_LINGER_MS for their
// acknowledgements; then players 2 to 8 become inactive and the
// connections are closed in the order player 2, the listener, players 3 to
// 8; every slot is emptied. Nothing happens to slots that are already
// empty. A client gets its own map back; a server stops answering
// searches for games.
void leave_network_game(NetGame& game);

// leave_network_game of the program's own network game.
void leave_network_game();
