// The wait for the next tick that the pointer is shown after: it ends at a
// tick from another thread, ends at its bound when no tick comes, and does
// not wait at all while no tick is in use.
#include "ui/pointer_step.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(PointerStep, TheWaitEndsAtTheNextTick) {
    pointer_step_use(true);
    const std::uint32_t seen = pointer_step_ticks();
    std::thread timer([] {
        std::this_thread::sleep_for(milliseconds(20));
        pointer_step_tick();
    });
    const auto t0 = steady_clock::now();
    pointer_step_wait(60000);
    const auto waited = steady_clock::now() - t0;
    timer.join();
    EXPECT_EQ(pointer_step_ticks(), seen + 1) << "returned before the tick";
    EXPECT_LT(waited, std::chrono::seconds(30)) << "the tick did not end the wait";
    pointer_step_use(false);
}

TEST(PointerStep, TheWaitIsBoundedWithoutTicksAndLeftOutWhileUnused) {
    pointer_step_use(true);
    const std::uint32_t seen = pointer_step_ticks();
    const auto t0 = steady_clock::now();
    pointer_step_wait(20);
    EXPECT_GE(steady_clock::now() - t0, milliseconds(19)) << "returned before its bound";
    EXPECT_EQ(pointer_step_ticks(), seen);

    // Unused: a wait that would last a minute returns at once.
    pointer_step_use(false);
    const auto t1 = steady_clock::now();
    pointer_step_wait(60000);
    EXPECT_LT(steady_clock::now() - t1, std::chrono::seconds(30));
    EXPECT_EQ(pointer_step_ticks(), seen);
}

}  // namespace
