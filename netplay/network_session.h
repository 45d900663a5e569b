// Starting and ending a network game once its connections are made: the
// remote players' records and the published player count.
#pragma once

#include "netplay/net_game.h"

// Start values of a remote player that joins: those of the local player at
// start-up.
constexpr int16_t JOIN_X = 0;
constexpr int16_t JOIN_Y = 1;
constexpr int16_t JOIN_FACING = DIR_RIGHT;
constexpr int16_t JOIN_FRAME = 2;  // the standing frame

// Players 2 to `count` of the table become active at the start position,
// facing right and standing. Counts outside 2 to 8 change nothing.
void activate_remote_players(PlayerTable& players, int count);

// The remote players are made active first and the count is published last,
// so the exchange never starts with players 2 to `count` inactive and never
// overwrites states that have already arrived. -1 for a count outside 2 to 8.
int begin_network_game(NetGame& game, int count);

// Ends the game: the count goes to 0 and a running tick is waited for;
// then players 2 to 8 become inactive and the connections are closed in
// the order player 2, the listener, players 3 to 8; every slot is emptied.
// Nothing happens to slots that are already empty.
void leave_game(NetGame& game);

// leave_game of the game's own network game.
void leave_network_game();
