// Waiting for the frame timer's flag.
#include "game/frame_pacing.h"

#include "game/program.h"

#include <algorithm>
#include <chrono>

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

    const bool already_up = frame_ready != 0;
    int waited = 0;
    if (!already_up) {
        // The flag rises one period after the last rise: sleeping most of
        // that in one go saves thirty wake-ups a frame.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_rise).count();
        const int since = rise_known ? static_cast<int>(std::min<long long>(ms, FRAME_WAIT_LIMIT_MS)) : -1;
        const int ahead = frame_sleep_ahead_ms(since);
        if (ahead > 0 && frame_ready == 0) {
            rest(static_cast<unsigned>(ahead));
            waited += ahead;
        }
    }
    for (; frame_ready == 0 && waited < FRAME_WAIT_LIMIT_MS; waited++)
        rest(1);
    rise_known = !already_up && frame_ready != 0;
    last_rise = Clock::now();
    frame_ready = 0;
    // Registering the callback again only changes its period.
    install_int(frame_timer_tick, FRAME_PERIOD_MS);
}
