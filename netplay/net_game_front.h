// What the front end of a running network game asks of it, on its own
// thread (the game's main thread, the bot's and the server's loop): say a
// chat line, take what happened, hand out the host's map and get the own
// map back. Each call waits for a running tick to finish and holds the
// tick lock for a moment; none touches a connection.
#pragma once

#include "netplay/net_game.h"

// The name this program's blocks carry (filtered, at most 36 characters).
void net_game_set_name(NetGame& game, const char* name);

// Sends a chat line to every other player: queued on a client (-1 when
// CHAT_OUTBOX lines already wait), put in the relay at once on a server.
int net_game_say(NetGame& game, const char* text);

// Takes up to `max` events, oldest first. A map that arrived is read here,
// with the map files' reader, into game.world: the first one puts the
// world's own map aside. Its MAP event then carries the reader's result
// (DECODE_OK, or the refusal with the world unchanged).
int net_game_poll(NetGame& game, NetEvent* out, int max);

// How each of this program's players 2 to 8 is called: its name, "player N"
// (the server's N) for a player without one, "" where nothing is known.
// names[p - 1] for player p; names[0] is left as it is.
void net_game_names(NetGame& game, char (*names)[EXT_TEXT_SIZE]);

// Server: the map of game.world becomes the one every client that takes
// maps gets, now and when it joins. 0, or -1 (no world, or not a server).
int net_game_share_map(NetGame& game);

// Client: puts the world's own map back if a host's map replaced it.
void net_game_restore_map(NetGame& game);
