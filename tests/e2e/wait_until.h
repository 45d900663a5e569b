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
// again, `tries` times in all, while it does not. On a busy machine Allegro
// may take a press and its release in one batch of input and never see the
// key or button down. Only for presses that do nothing once they have
// acted, so that a second one changes nothing.
template <typename Act, typename Done, typename Running>
bool act_until(Act act, Done done, Running running, int tries = 4, int wait_ms = 2500) {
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

// act_until with a click at (x, y) that leaves the pointer parked.
template <typename Done, typename Running>
bool click_until(const std::string& display, int x, int y, Done done, Running running) {
    return act_until([&] { return click_at(display, x, y) && move_pointer(display, PARK_X, PARK_Y); }, done,
                     running);
}
