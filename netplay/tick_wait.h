// Between two ticks of a server: waiting on the game's connections and
// running the tick whenever a packet comes, so that a client's answer is
// answered as it arrives instead of on the next tick, and reads find
// something to read.
#pragma once

#include "netplay/net_game.h"

#include <cstdint>

// One poll over the game's connections (a server's listener too), waiting
// at most timeout_us microseconds: > 0 a packet waits, 0 none came in
// time, NET_FAILED they cannot be waited on. The connections found empty
// skip the read of their next look (conn_poll).
int net_game_wait(NetGame& game, int timeout_us);

// Most ticks that net_game_tick_until runs before it returns, so that a
// stream of packets the tick leaves waiting cannot keep it busy.
constexpr int ARRIVAL_TICKS_MAX = 64;

// Until clock_us() reads deadline_us or later: waits on the connections
// and runs the tick whenever a packet waits or a message is due again. Gives
// the ticks it ran, or NET_FAILED when the connections cannot be waited on
// (nothing was run; the caller then sleeps until the deadline itself, as it
// also does after ARRIVAL_TICKS_MAX ticks).
//
// With late_us > 0 the caller's own tick due at deadline_us may come up to
// late_us later: the wait goes on until deadline_us + late_us, and a tick
// run at or after deadline_us (for a packet, or a message due) ends it and
// stands for the caller's; *due_ran then says true, and the caller skips its
// own. A server whose clients' packets come more often than its period so
// wakes once for both. *due_ran false: the caller ticks, as without late_us.
int net_game_tick_until(NetGame& game, int64_t deadline_us, int64_t (*clock_us)(), int64_t late_us = 0,
                        bool* due_ran = nullptr);
