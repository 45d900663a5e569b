// The SIGINT and SIGTERM handler.
#include "os/stop_signals.h"

#include <signal.h>

namespace {

// Turns SIGINT and SIGTERM into a store on the caller's flag, reached through a lock-free global
// pointer because a handler must not wait on a lock.
static_assert(std::atomic<int>::is_always_lock_free, "the handler stores into the flag");
std::atomic<std::atomic<int>*> raised_flag{nullptr};

void on_stop_signal(int) {
    if (std::atomic<int>* flag = raised_flag.load())
        flag->store(1);
}

}  // namespace

void raise_on_stop_signals(std::atomic<int>* flag, SignalRestart restart) {
    // Set before the handlers go in, so the first signal already finds its flag.
    raised_flag.store(flag);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = restart == SignalRestart::RESTART ? SA_RESTART : 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
