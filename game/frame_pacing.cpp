// Waiting for the frame timer's flag.
#include "game/frame_pacing.h"

#include "game/program.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

int frame_sleep_ahead_ms(int since_ms) {
    if (since_ms < 0)
        return 0;
    const int ahead = FRAME_PERIOD_MS - FRAME_WAKE_EARLY_MS - since_ms;
    return ahead > 0 ? ahead : 0;
}

void wait_for_frame() {
    using Clock = std::chrono::steady_clock;
    // When the flag was last seen rising; unknown until a wait has seen it.
    static Clock::time_point last_rise;
    static bool rise_known = false;

    const auto began = Clock::now();
    const bool already_up = frame_ready != 0;
    if (!already_up) {
        // The flag rises one period after the last rise: sleeping most of
        // that in one go saves thirty wake-ups a frame.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_rise).count();
        const int since = rise_known ? static_cast<int>(std::min<long long>(ms, FRAME_WAIT_LIMIT_MS)) : -1;
        const int ahead = frame_sleep_ahead_ms(since);
        if (ahead > 0 && frame_ready == 0)
            rest(static_cast<unsigned>(ahead));
    }
    // Then asleep until the timer callback raises the flag and wakes us.
    for (;;) {
        if (frame_ready != 0)
            break;
        const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count();
        const long long left_us = FRAME_WAIT_LIMIT_MS * 1000LL - waited;
        if (left_us <= 0)
            break;
        const timespec timeout{static_cast<time_t>(left_us / 1000000), static_cast<long>(left_us % 1000000) * 1000};
        // Returns at once when the flag is no longer 0.
        syscall(SYS_futex, reinterpret_cast<int*>(&frame_ready), FUTEX_WAIT_PRIVATE, 0, &timeout, nullptr, 0);
    }
    rise_known = !already_up && frame_ready != 0;
    last_rise = Clock::now();
    frame_ready = 0;
    // Registering the callback again only changes its period.
    install_int(frame_timer_tick, FRAME_PERIOD_MS);
}
