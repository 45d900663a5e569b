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

struct ConnSettings;

// Registers the driver under an automatic id and returns the id (0 on
// failure). Up to LOSSY_TABLES registrations may be live at once, each a
// table of its own with the given connection settings (null: the
// defaults); all share one configuration, the latest given.
constexpr int LOSSY_TABLES = 2;
int lossy_register(const LossyConfig& config, ConnSettings* settings = nullptr);
