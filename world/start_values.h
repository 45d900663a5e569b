// The local player's record of a headless program at the start values a
// joining player gets, active or (for the server, which plays no one) not.
#pragma once

#include "netplay/network_session.h"

inline void put_at_start(PlayerRecord& r, int active) {
    r.active = static_cast<int16_t>(active);
    r.x = JOIN_X;
    r.y = JOIN_Y;
    r.facing = JOIN_FACING;
    r.frame = JOIN_FRAME;
}
