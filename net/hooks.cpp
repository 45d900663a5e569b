// Lock and time hooks: the installed hooks, the default spin lock that yields
// while it waits, the default monotonic clock, and the pause built on it.
#include "net/internal/core.h"
#include "net/internal/hooks.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void default_mutex_create(void** handle) { *handle = new (std::nothrow) std::atomic<int>(0); }

void default_mutex_destroy(void* handle) { delete static_cast<std::atomic<int>*>(handle); }

// Not re-entrant: a thread holding the lock must not take it again.
void default_mutex_lock(void* handle) {
    auto* word = static_cast<std::atomic<int>*>(handle);
    int expected = 0;
    while (!word->compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        expected = 0;
        std::this_thread::yield();
    }
}

void default_mutex_unlock(void* handle) { static_cast<std::atomic<int>*>(handle)->store(0, std::memory_order_release); }

// Milliseconds since the first reading, from a clock that never goes back.
int default_clock() {
    using namespace std::chrono;
    static const steady_clock::time_point base = steady_clock::now();
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - base).count());
}

MutexCreateHook hook_create = nullptr;
MutexHook hook_destroy = nullptr;
MutexHook hook_lock = nullptr;
MutexHook hook_unlock = nullptr;
ClockHook hook_clock = nullptr;

}  // namespace

void netlib_set_lock_hooks(MutexCreateHook create, MutexHook destroy, MutexHook lock, MutexHook unlock) {
    if (!create) {
        create = default_mutex_create;
        destroy = default_mutex_destroy;
        lock = default_mutex_lock;
        unlock = default_mutex_unlock;
    }
    hook_create = create;
    hook_destroy = destroy;
    hook_lock = lock;
    hook_unlock = unlock;
}

void netlib_set_clock(ClockHook clock) { hook_clock = clock ? clock : default_clock; }

void hooks_install_defaults() {
    if (!hook_create)
        netlib_set_lock_hooks(nullptr, nullptr, nullptr, nullptr);
    if (!hook_clock)
        netlib_set_clock(nullptr);
}

void hooks_forget() {
    hook_create = nullptr;
    hook_clock = nullptr;
}

void netlib_mutex_create(void** handle) { hook_create(handle); }
void netlib_mutex_destroy(void* handle) { hook_destroy(handle); }
void netlib_mutex_lock(void* handle) { hook_lock(handle); }
void netlib_mutex_unlock(void* handle) { hook_unlock(handle); }

int netlib_clock() { return hook_clock ? hook_clock() : default_clock(); }

// Sleeps in steps of at most 10 ms and asks the time source after each, so
// that a replaced time source decides when the pause ends.
void netlib_pause_seconds(int seconds) {
    const long long wait = 1000LL * seconds;
    const int begin = netlib_clock();
    for (;;) {
        long long passed = static_cast<long long>(netlib_clock()) - begin;
        if (passed >= wait)
            return;
        long long step = wait - passed;
        std::this_thread::sleep_for(std::chrono::milliseconds(step < 10 ? step : 10));
    }
}
