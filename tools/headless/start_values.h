// The start values of a player record joining a network game: at the
// local player's start position, standing, facing right.
#pragma once

#include "game/item_numbers.h"
#include "game/world.h"

inline void put_at_start(PlayerRecord& r, int active) {
    r.active = static_cast<int16_t>(active);
    r.x = 0;
    r.y = 1;
    r.facing = DIR_RIGHT;
    r.frame = FRAME_STAND;
}

// Players 2 to `count` active at the start values.
inline void activate_remote_records(int count) {
    for (int p = 2; p <= count && p <= PLAYER_COUNT; p++)
        put_at_start(player(p), 1);
}
