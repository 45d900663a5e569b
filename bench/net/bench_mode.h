// What every benchmark mode takes and gives back, and the mode functions.
// A mode forks its peer, runs its own side in this process and times it.
#pragma once

#include <cstdint>
#include <string>

struct BenchParams {
    uint64_t warmup;        // untimed messages or round trips before the timed ones
    uint64_t count;         // timed messages or round trips
    double wait_seconds;    // longest wait for any single step of the peer
    uint64_t wait_polls;    // most polls without progress before the peer counts as stuck
    double timed_seconds;   // the timed part ends here even if count is not reached
};

struct ModeResult {
    bool ok;
    double rate;            // round trips or delivered messages per second
    std::string error;      // why the mode failed, when it did
    bool cut_short = false; // timed_seconds ran out before count was reached
};

// Request-reply round trips of one 100-byte message each way.
ModeResult raw_round_trips(const BenchParams& params);
ModeResult enet_round_trips(const BenchParams& params);
ModeResult netlib_round_trips(const BenchParams& params);

// 100-byte messages in one direction with at most 16 unacknowledged.
ModeResult raw_stream(const BenchParams& params);
ModeResult enet_stream(const BenchParams& params);
ModeResult netlib_stream(const BenchParams& params);
