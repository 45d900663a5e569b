// A bounded wait: polls a condition until it holds or the time is up.
#pragma once

#include "tests/e2e/process.h"
#include "tests/e2e/x_input.h"

#include <chrono>

// True as soon as `ready()` holds; false after `timeout_ms` or once
// `running()` is false. Polls every `step_ms`.
template <typename Ready, typename Running>
bool wait_until(Ready ready, Running running, int timeout_ms, int step_ms = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (ready())
            return true;
        if (!running() || std::chrono::steady_clock::now() > end)
            return false;
        sleep_ms(step_ms);
    }
}

// Does `act()` and waits (at most `wait_ms`) until `done()` holds; acts
// again, `tries` times in all, while it does not. A press is latched as it
// happens and seen once, however short or busy the machine: presses are
// made once (the default). More tries are for holds that the frames must
// see for a while (walking), which a busy machine may run too few of.
template <typename Act, typename Done, typename Running>
bool act_until(Act act, Done done, Running running, int tries = 1, int wait_ms = 2500) {
    for (int press = 0; press < tries; press++) {
        if (!act())
            return false;
        if (wait_until(done, running, wait_ms))
            return true;
        if (!running())
            return done();
    }
    return false;
}

// One click at (x, y) that leaves the pointer parked, and the wait for `done`.
template <typename Done, typename Running>
bool click_until(const std::string& display, int x, int y, Done done, Running running) {
    return act_until([&] { return click_at(display, x, y) && move_pointer(display, PARK_X, PARK_Y); }, done,
                     running);
}
