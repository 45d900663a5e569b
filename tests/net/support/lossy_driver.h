// Test support: a driver that wraps local host channels and, seeded, drops,
// duplicates and reorders the packets they send. Its connections are the
// reliable layer's. Needs the local host driver started.
#pragma once

#include <cstdint>

struct LossyConfig {
    double drop;       // share of packets never sent
    double duplicate;  // share sent twice
    double reorder;    // share held back and sent after the channel's next packet
    uint32_t seed;
};

struct LossyStats {
    long sent, dropped, duplicated, reordered;
};
extern LossyStats lossy_stats;

// Registers the driver under an automatic id and returns the id (0 on failure).
int lossy_register(const LossyConfig& config);
