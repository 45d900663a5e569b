// Sleeping to absolute wake times on the monotonic clock.
#include "tools/headless/tick_pacer.h"

#include <time.h>

// Paces a loop against absolute wake times on the monotonic clock, which setting the wall clock
// does not move. tick_pacer_start places the first wake one period ahead, and each tick_pacer_wait
// sleeps if needed and sets the next.
int64_t monotonic_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t monotonic_ms() {
    return monotonic_ns() / 1000000;
}

TickPacer tick_pacer_start(int64_t period_ns) {
    return {period_ns, monotonic_ns() + period_ns};
}

void tick_pacer_wait(TickPacer* pacer) {
    const int64_t now = monotonic_ns();
    if (pacer->next_ns > now) {
        timespec wake;
        wake.tv_sec = static_cast<time_t>(pacer->next_ns / 1000000000);
        wake.tv_nsec = static_cast<long>(pacer->next_ns % 1000000000);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
        pacer->next_ns += pacer->period_ns;
    } else if (now - pacer->next_ns > pacer->period_ns) {
        // With period 33 and a wake due at 100, arriving at 120 keeps the grid and sets 133, while
        // arriving at 150 is over a period late and sets 183.
        pacer->next_ns = now + pacer->period_ns;
    } else {
        pacer->next_ns += pacer->period_ns;
    }
}
