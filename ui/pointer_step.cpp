// The pointer shown right after a tick: a futex word the tick bumps and the
// main thread sleeps on.
#include "ui/pointer_step.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<std::uint32_t> ticks{0};
// Lets a tick skip the wake call while nobody sleeps.
std::atomic<int> sleepers{0};
std::atomic<bool> in_use{false};
// A futex works on a plain 32-bit word, so the atomic must be exactly that size for its address to
// be passed.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void pointer_step_tick() {
    ticks.fetch_add(1, std::memory_order_release);
    if (sleepers.load(std::memory_order_acquire) > 0)
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&ticks), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
                0);
}

void pointer_step_use(bool on) { in_use.store(on, std::memory_order_release); }

std::uint32_t pointer_step_ticks() { return ticks.load(std::memory_order_acquire); }

void pointer_step_wait(int ms) {
    // Without a tick in use nothing would bump the word, and the wait would always run to its full
    // timeout.
    if (!in_use.load(std::memory_order_acquire))
        return;
    const std::uint32_t seen = pointer_step_ticks();
    const std::int64_t start = now_ms();
    for (;;) {
        if (pointer_step_ticks() != seen)
            return;
        // Worked out anew each round, so a sleep that ends early without a tick does not lengthen
        // the total wait.
        const std::int64_t left = ms - (now_ms() - start);
        if (left <= 0)
            return;
        // Splits milliseconds into seconds and nanoseconds: 25 ms becomes 0 s and 25000000 ns.
        timespec timeout{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000L};
        sleepers.fetch_add(1, std::memory_order_acq_rel);
        // Returns at once when the word is no longer `seen`.
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&ticks), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr,
                0);
        sleepers.fetch_sub(1, std::memory_order_acq_rel);
    }
}

// Hiding needs no timer, so only showing waits for the tick.
void show_pointer_in_step(BITMAP* on) {
    if (on != nullptr)
        pointer_step_wait(POINTER_STEP_WAIT_MS);
    show_mouse(on);
}
