// The network tick: the ping-pong exchange of player states over the
// network game's connections.
//
// The server sends each client the states of every other player (its own
// first, then players 2 to N without the receiver) and sends that client
// again only once its answer, the client's own state, has arrived. A
// client applies what it receives to its players 2 to N and answers at once.
//
// Driven by calling it often: the game calls `network_tick` from its 10 ms
// timer and once per frame while a game runs. A tick finding the lock held
// by the other thread returns at once. With nothing waiting a tick costs one
// conn_pending per connection (and, on the server, one accept poll).
// A send the library refuses (its window is full until lost
// acknowledgements are resent) is kept owing and tried on the next ticks.
#pragma once

#include "netplay/net_game.h"

// How often the game's timer, the server and the bots tick.
constexpr int NETWORK_TICK_PERIOD_MS = 10;

// What one tick did.
constexpr int TICK_RAN = 0;      // the exchange ran
constexpr int TICK_NO_GAME = 1;  // count 0 (or outside 2 to 8): nothing done
constexpr int TICK_BUSY = 2;     // another tick held the lock: nothing done

// One tick of `game`; safe to call from several threads at once.
int net_game_tick(NetGame& game);

// One tick of the game's own `net_game`; the timer callback.
void network_tick();
