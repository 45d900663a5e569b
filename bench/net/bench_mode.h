// What a benchmark run takes and gives back. One run of an exchange forks one
// peer process and carries the exchange over every chosen transport in turn,
// segment after segment, so that all transports share the same two processes
// and the same moments of the machine's load.
#pragma once

#include <cstdint>
#include <string>

enum class Exchange { ROUND_TRIPS, STREAM };

enum Transport { RAW_UDP, NETLIB, ENET, TRANSPORT_COUNT };

struct BenchParams {
    uint64_t warmup;        // untimed messages or round trips per transport before the segments
    uint64_t segment;       // messages or round trips in one timed segment
    int segments;           // timed segments per transport
    double wait_seconds;    // longest wait for any single step of the peer
    uint64_t wait_polls;    // most polls without progress before the peer counts as stuck
    double timed_seconds;   // no new round of segments starts after this
    bool use[TRANSPORT_COUNT];
};

struct ExchangeResult {
    bool ok;
    std::string error;                 // why the run failed, when it did
    double rate[TRANSPORT_COUNT];      // per second over the timed segments; 0 when not run
    bool cut_short;                    // timed_seconds ended it before all segments ran
};

// Round trips of one 100-byte message each way, or 100-byte messages in one
// direction with at most 16 unacknowledged.
ExchangeResult run_exchange(const BenchParams& params, Exchange exchange);
