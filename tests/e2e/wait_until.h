// A bounded wait: polls a condition until it holds or the time is up.
#pragma once

#include "tests/e2e/process.h"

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
