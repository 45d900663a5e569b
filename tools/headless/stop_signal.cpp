// The headless programs' stop flag, raised by SIGINT and SIGTERM.
#include "tools/headless/stop_signal.h"

#include "os/stop_signals.h"

#include <atomic>

namespace {

std::atomic<int> stop_flag{0};

}  // namespace

void install_stop_signals() {
    raise_on_stop_signals(&stop_flag, SignalRestart::CUT);
}

bool stop_requested() {
    return stop_flag != 0;
}

void request_stop() {
    stop_flag = 1;
}
