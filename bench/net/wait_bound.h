// Bounds every wait on the peer in polls and in time: a peer that stops
// making progress ends the wait with a reason instead of hanging the run.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/net/bench_mode.h"

class WaitBound {
public:
    WaitBound(const BenchParams& params, const char* what)
        : limit_polls_(params.wait_polls), limit_(seconds_to_duration(params.wait_seconds)), what_(what) {
        progress();
    }

    // Call when the peer did something; restarts both bounds.
    void progress() { polls_ = 0; }

    // Call once per poll; false once either bound is spent. The clock is read
    // only every 1024 polls (the time bound starts at the 1024th), so that a
    // wait that ends quickly, as nearly all do, never reads it.
    bool poll() {
        ++polls_;
        if (polls_ > limit_polls_)
            return false;
        if ((polls_ & 1023) != 0)
            return true;
        auto now = std::chrono::steady_clock::now();
        if (polls_ == 1024)
            deadline_ = now + limit_;
        return now <= deadline_;
    }

    std::string reason() const {
        return std::string("peer stuck while ") + what_ + ": no progress within " + std::to_string(polls_) +
               " polls (bounds " + std::to_string(limit_polls_) + " polls, " +
               std::to_string(std::chrono::duration<double>(limit_).count()) + " s)";
    }

private:
    static std::chrono::steady_clock::duration seconds_to_duration(double seconds) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }

    uint64_t limit_polls_;
    uint64_t polls_ = 0;
    std::chrono::steady_clock::duration limit_;
    std::chrono::steady_clock::time_point deadline_;
    const char* what_;
};
