// A steady pace for the headless main loops: wake every period on the
// monotonic clock, catching up without drift and never bursting after a stall.
#pragma once

#include <cstdint>

struct TickPacer {
    int64_t period_ns;
    int64_t next_ns;  // monotonic time of the next wake
};

// Monotonic milliseconds since an arbitrary start.
int64_t monotonic_ms();
int64_t monotonic_ns();

TickPacer tick_pacer_start(int64_t period_ns);
// Sleeps until the next wake. A signal cuts the sleep short (the caller
// looks at its stop flag). After a stall of more than a period the pace
// starts again from now instead of running the missed ticks back to back.
void tick_pacer_wait(TickPacer* pacer);
