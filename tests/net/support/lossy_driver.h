// Test support: a driver that wraps the channels of another driver (the
// local host driver unless the configuration names another) and, seeded,
// drops, duplicates and reorders the packets they send, or drops them in
// runs. Its connections are the reliable layer's. Needs the wrapped driver
// started.
#pragma once

#include "net/netlib.h"

#include <cstdint>

struct LossyConfig {
    double drop;       // share of packets never sent
    double duplicate;  // share sent twice
    double reorder;    // share held back and sent after the channel's next packet
    uint32_t seed;
    // Share of packets dropped in runs of run_min to run_max packets in a
    // row (every length alike), over all channels of the driver, besides
    // `drop`.
    double run_drop = 0;
    int run_min = 0, run_max = 0;
    int inner_driver = DRIVER_ID_LOCAL_HOST;  // whose channels carry the packets
};

struct LossyStats {
    long sent, dropped, duplicated, reordered;
    long runs;  // runs of drops begun
};
extern LossyStats lossy_stats;

struct ConnSettings;

// Registers the driver under an automatic id and returns the id (0 on
// failure). Up to LOSSY_TABLES registrations may be live at once, each a
// table of its own with the given connection settings (null: the
// defaults); all share one configuration, the latest given.
constexpr int LOSSY_TABLES = 2;
int lossy_register(const LossyConfig& config, ConnSettings* settings = nullptr);
