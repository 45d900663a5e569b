// The loss ladder: 100-byte ping-pong between two processes in a network
// namespace that drops a share of UDP packets, for this library with
// adaptive resend timing, this library with adaptive_resend = 0 and ENet's
// reliable packets, at each chosen loss rate in turn. Prints round trips
// per second and the median, 99th percentile and longest round trip.
#pragma once

#include <vector>

struct LossLadderOptions {
    std::vector<int> rates;  // percent of UDP packets dropped
    double seconds;          // timed ping-pong per transport and rate
    double wait_seconds;     // longest wait on the peer for any one step
};

// 0 when every exchange ran (or the namespace could not be made, which it
// says), 1 when one failed.
int run_loss_ladder(const LossLadderOptions& options);
