// Test support: a fake time source and a fixture that runs each test
// between netlib_start and netlib_stop.
#pragma once

#include "net/netlib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

// A time source under the test's control: each reading returns the current
// value and then moves it on by `fake_clock_step` milliseconds.
extern std::atomic<int> fake_clock_now;
extern std::atomic<int> fake_clock_step;
int fake_clock();

// A bound in real time for loops that wait on a peer.
struct Deadline {
    std::chrono::steady_clock::time_point end;
    explicit Deadline(int seconds) : end(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)) {}
    bool passed() const { return std::chrono::steady_clock::now() > end; }
};

// Installs the fake clock (starting at `start`, not moving by itself) and
// starts the library; stops it again at the end of the test.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_clock_now = 100000;
        fake_clock_step = 0;
        netlib_set_clock(fake_clock);
        ASSERT_EQ(netlib_start(), 0);
    }
    void TearDown() override { netlib_stop(); }
};
