// Who is in the game, as the console and the server's lines tell it:
// "Ann joined", "Ann left", "Ann is back", and the chat lines and the
// server's going away, all queued as events of the game (net_events.h).
#pragma once

#include "netplay/net_game.h"

// The client's patience with a server that sends nothing.
constexpr int SERVER_QUIET_MS = 10000;  // said in the console
constexpr int SERVER_GONE_MS = 30000;   // the client leaves the game

// Slot `local` (this program's player number) holds the server's player
// `number`, which is in the game (`here`) or not. A change queues JOINED
// (first time, or under another name than before), BACK (the same name
// again) or LEFT; the first look at a slot that is empty queues nothing.
void note_presence(NetGame& game, int local, int number, bool here, int now);

// A chat line from player `number` called `name` (both filtered).
void tell_chat(NetGame& game, int number, const char* name, const char* text);

// The server is gone (SERVER_GONE_*): marks the game and queues the event,
// once per game.
void tell_server_gone(NetGame& game, int why);
