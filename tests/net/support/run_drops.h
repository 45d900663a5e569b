// Test support: drops in runs. A run of run_min to run_max packets in a row
// (every length alike) begins at a packet outside a run with the chance that
// makes `share` of all packets drop on average: with runs of mean length m
// begun with chance q, q m / (1 - q + q m) of the packets drop.
#pragma once

#include <cstdint>
#include <random>

class RunDrops {
public:
    RunDrops(double share = 0, int run_min = 0, int run_max = 0, uint32_t seed = 1);
    // Whether the next packet drops.
    bool drop_next();
    long runs() const { return runs_; }

private:
    double start_ = 0;  // chance that a run begins
    int run_min_, run_max_;
    int left_ = 0;  // packets still to drop in the current run
    long runs_ = 0;
    std::mt19937 random_;
};

// Makes the receive operation of the internet driver drop the packets it
// reads in runs, as a lossy link in front of this process would: from the
// environment variable PLM_RUN_LOSS, a percentage of packets dropped in runs
// of 2 to 5 (unset or 0: nothing changes). Call after netlib_start. Gives
// the percentage in force.
int install_run_loss_from_environment();
