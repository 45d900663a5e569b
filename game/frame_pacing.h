// Frame pacing: waiting for the frame timer's flag, one frame every 33 ms.
// The frame loop and the map editor's own loop both wait here.
#pragma once

#include "world/movement.h"

constexpr int FRAME_WAIT_LIMIT_MS = 200;  // the wait gives up if the timer stalls
// The wait sleeps in one go until this long before the flag is due, then
// until the timer callback wakes it.
constexpr int FRAME_WAKE_EARLY_MS = 3;

// Milliseconds the wait may sleep before it starts polling, when the flag
// was last seen rising `since_ms` ago; -1 when that is not known (the flag
// was already up when the last wait began).
int frame_sleep_ahead_ms(int since_ms);

// Waits for frame_ready (one sleep while it is surely not due, then asleep
// until frame_timer_tick wakes it, bounded in time), clears it and sets the
// frame timer's period to FRAME_PERIOD_MS.
void wait_for_frame();
