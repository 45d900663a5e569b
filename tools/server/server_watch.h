// What the dedicated server reports while the game runs besides the
// game's events (server_log.h event_line): every seat taken, the first join
// refused because the game is full, and the stats line every
// STATS_PERIOD_MS. Looked at after every tick.
#pragma once

#include "netplay/net_game.h"

#include <array>
#include <string>
#include <vector>

struct ServerWatch {
    int players;
    int all_seated_told;                              // 1 while every seat is known taken
    uint32_t refused_told;                            // refused joins seen so far
    int next_stats_ms;                                // netlib_clock of the next stats line
};

ServerWatch server_watch_start(const NetGame& game, int players, int now);

// The lines due at netlib_clock `now`: every seat taken (once each time
// the last free seat goes), a refusal (only the first one of the game gets
// a line of its own), then the stats line when it is due.
std::vector<std::string> server_watch_lines(ServerWatch* watch, NetGame& game, int now);
