// Seats while the game runs: a connect request that arrives once the game
// has begun takes a free seat or is told the game is full. The one place
// that decides who gets a seat.
//
// A seat (players 2 to the count) is free when no connection ever held it,
// when its player is silent (silence_rule.h) or when its connection is
// gone. The lowest free seat is taken; the joiner gets the player count
// like a client of the gathering and then the states, and the seat's
// bookkeeping starts afresh. With no free seat the joiner gets "the game is
// full" (control_message.h) and its connection is closed once that was
// acknowledged, or after CLOSING_LINGER_MS.
#pragma once

#include "netplay/net_game.h"

constexpr int CLOSING_LINGER_MS = 2000;

// The seat for a joiner of a game of `count`: 2 to count, or 0 when none is free.
int pick_seat(const NetGame& game, int count);
// Seats `conn` as player p: the old connection closed, the count sent,
// the seat's exchange, chat and capabilities fresh, its record inactive
// until its first state arrives.
void seat_player(NetGame& game, int p, NetConn* conn, int count, int now);
// Tells `conn` the game is full and lets it go; counted in refused_joins.
void refuse_seat(NetGame& game, NetConn* conn, int now);
// Connections one tick accepts at most.
constexpr int JOINERS_PER_TICK = 64;
// Accept polls on the listener, up to JOINERS_PER_TICK connections and
// until one joiner was seated or refused: seats or refuses whoever connects. Repeated connect requests of a client
// already seated are answered by the library and make no connection; a new
// connection from a seated player's address and port is closed at once,
// and one from a host that has SEATS_PER_HOST seats is refused
// (seat_sources.h).
void take_joiners(NetGame& game, int count, int now);
// Closes the connections on their way out whose message was acknowledged
// or whose time is up.
void poll_closing(NetGame& game, int now);
// Closes every connection on its way out at once.
void close_all_closing(NetGame& game);
