// Test support: drops in runs, and the internet driver's receive dropping them.
#include "tests/net/support/run_drops.h"

#include "net/netlib.h"

#include <cstdlib>
#include <unistd.h>

// Decides packet by packet whether to drop, in runs, and can put that decision between the
// internet driver and its callers. The constructor turns the wanted share into the chance of
// starting a run; a share or lengths out of range leave it at 0, so nothing drops.
RunDrops::RunDrops(double share, int run_min, int run_max, uint32_t seed)
    : run_min_(run_min), run_max_(run_max), random_(seed) {
    const double mean = (run_min + run_max) / 2.0;
    // For a share of 0.1 and runs of 2 to 5 the mean is 3.5 and the chance 0.1 / 3.25, about
    // 0.031.
    if (share > 0 && share < 1 && run_min >= 1 && run_max >= run_min)
        start_ = share / (mean - share * (mean - 1));
}

bool RunDrops::drop_next() {
    if (left_ > 0) {
        left_--;
        return true;
    }
    if (start_ <= 0 || std::uniform_real_distribution<double>(0, 1)(random_) >= start_)
        return false;
    runs_++;
    // One less than the length drawn, because this packet is the run's first.
    left_ = std::uniform_int_distribution<int>(run_min_, run_max_)(random_) - 1;
    return true;
}

namespace {

RunDrops input_drops;
int (*inner_receive)(NetChannel*, void*, int, char*) = nullptr;

// Reads on until a packet survives or nothing waits.
int receive_with_drops(NetChannel* chan, void* buffer, int max, char* sender) {
    for (;;) {
        const int n = inner_receive(chan, buffer, max, sender);
        // Empty reads and errors return before drop_next, so they use up no part of a run.
        if (n <= 0 || !input_drops.drop_next())
            return n;
    }
}

}  // namespace

int install_run_loss_from_environment() {
    const char* text = getenv("PLM_RUN_LOSS");
    const int percent = text ? atoi(text) : 0;
    NetDriver* inet = driver_lookup(DRIVER_ID_WINSOCK_WIN);
    // A second installation would make receive_with_drops its own inner receive and recurse
    // without end.
    if (percent <= 0 || percent >= 100 || !inet || inner_receive)
        return 0;
    input_drops = RunDrops(percent / 100.0, 2, 5, static_cast<uint32_t>(getpid()));
    inner_receive = inet->receive;
    inet->receive = receive_with_drops;
    return percent;
}
