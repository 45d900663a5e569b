// Test support: the fault-injecting driver over local host channels.
#include "tests/net/support/lossy_driver.h"

#include "tests/net/support/run_drops.h"

#include "net/netlib.h"

#include <cstring>
#include <random>
#include <vector>

// Wraps the channels of another driver and loses, repeats or reorders packets as they are sent;
// receiving passes straight through. lossy_register sets the configuration, random source and
// counters, then hands a filled table to the core. It has to run before a channel is opened, since
// lossy_open_channel takes the inner driver from the configuration. All channels share this state,
// so a seed repeats the same faults only when packets are sent in the same order.
LossyStats lossy_stats;

namespace {

LossyConfig config;
std::mt19937 random_source;
RunDrops run_drops;

bool chance(double share) { return std::uniform_real_distribution<double>(0, 1)(random_source) < share; }

// The wrapped channel is a record of the wrapper's own, never in the core's
// list: the core's channel-list lock is held while open_channel runs.
struct LossyChannel {
    NetChannel inner;
    std::vector<uint8_t> held;
    bool holding = false;
};

LossyChannel* lossy_of(NetChannel* chan) { return static_cast<LossyChannel*>(chan->driver_data); }
NetDriver* inner_driver() { return driver_lookup(config.inner_driver); }


int lossy_detect() { return 2; }
int lossy_start() { return 0; }

int lossy_open_channel(NetChannel* chan, const char* binding) {
    auto* lc = new LossyChannel{};
    lc->inner.driver_id = config.inner_driver;
    lc->inner.driver = inner_driver();
    if (!lc->inner.driver || lc->inner.driver->open_channel(&lc->inner, binding) != 0) {
        delete lc;
        return -1;
    }
    // The inner address is the one peers can reach, so the wrapper shows it as its own.
    strcpy(chan->local_address, lc->inner.local_address);
    chan->driver_data = lc;
    return 0;
}

int lossy_close_channel(NetChannel* chan) {
    LossyChannel* lc = lossy_of(chan);
    lc->inner.driver->close_channel(&lc->inner);
    delete lc;
    return 0;
}

int lossy_set_target(NetChannel* chan) {
    LossyChannel* lc = lossy_of(chan);
    // The inner driver sees only its own channel record, so the target must be copied down before
    // it is told.
    strcpy(lc->inner.target_address, chan->target_address);
    return lc->inner.driver->set_target(&lc->inner);
}

int lossy_send(NetChannel* chan, const void* bytes, int size) {
    LossyChannel* lc = lossy_of(chan);
    NetChannel* inner = &lc->inner;
    lossy_stats.sent++;
    // Asked for every packet, before the random drop, so that runs are counted in packets sent.
    // The sender gets 0 for a lost packet, as if it had gone out.
    const bool in_run = run_drops.drop_next();
    lossy_stats.runs = run_drops.runs();
    if (in_run || chance(config.drop)) {
        lossy_stats.dropped++;
        return 0;
    }
    // One packet at most is held back. It is copied, as the caller's buffer need not outlast the
    // call.
    if (!lc->holding && chance(config.reorder)) {
        lossy_stats.reordered++;
        lc->held.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
        lc->holding = true;
        return 0;
    }
    inner->driver->send(inner, bytes, size);
    if (chance(config.duplicate)) {
        lossy_stats.duplicated++;
        inner->driver->send(inner, bytes, size);
    }
    // The held packet follows the next one that gets through: with A held, sending B puts B, then
    // A on the wire. A dropped packet does not release it.
    if (lc->holding) {
        lc->holding = false;
        inner->driver->send(inner, lc->held.data(), static_cast<int>(lc->held.size()));
    }
    return 0;
}

int lossy_receive(NetChannel* chan, void* buffer, int max, char* sender) {
    NetChannel* inner = &lossy_of(chan)->inner;
    return inner->driver->receive(inner, buffer, max, sender);
}

int lossy_pending(NetChannel* chan) {
    NetChannel* inner = &lossy_of(chan)->inner;
    return inner->driver->pending(inner);
}

const NetDriver LOSSY_DRIVER = {
    .name = "Lossy",
    .description = "Local host channels that lose, repeat and reorder packets",
    .driver_class = DRIVER_CLASS_LOCAL,
    .detect = lossy_detect,
    .start = lossy_start,
    .stop = lossy_start,
    .open_channel = lossy_open_channel,
    .close_channel = lossy_close_channel,
    .set_target = lossy_set_target,
    .send = lossy_send,
    .receive = lossy_receive,
    .pending = lossy_pending,
    .open_conn = nullptr,
    .close_conn = nullptr,
    .listen = nullptr,
    .accept_peer = nullptr,
    .connect = nullptr,
    .check_connect = nullptr,
    .send_reliable = nullptr,
    .receive_reliable = nullptr,
    .pending_reliable = nullptr,
    .discard_reliable = nullptr,
    .reliable_counts = nullptr,
    .read_settings = nullptr,
    .read_conn_settings = nullptr,
    .conn_settings = nullptr,
    .reliable_stats = nullptr,
    .same_host = nullptr,
    .wait_channels = nullptr,
    .poll_reliable = nullptr,
    .receive_at = nullptr,
    .note_arrivals = nullptr,
    .open_channel_at = nullptr,
};

// Tables for up to LOSSY_TABLES registrations, each with settings of its own.
NetDriver tables[LOSSY_TABLES];
int tables_used = 0;

}  // namespace

int lossy_register(const LossyConfig& c, ConnSettings* settings) {
    config = c;
    random_source.seed(c.seed);
    // The runs have a generator seeded apart from random_source, so the two do not start from the
    // same seed.
    run_drops = RunDrops(c.run_drop, c.run_min, c.run_max, c.seed + 1);
    lossy_stats = {};
    // The core keeps using the table after this returns, hence static storage. Slots are reused in
    // turn, so registration LOSSY_TABLES + 1 overwrites the first.
    NetDriver& table = tables[tables_used++ % LOSSY_TABLES];
    table = LOSSY_DRIVER;  // registration lends the reliable layer's slots
    // Must follow the copy above, which sets conn_settings to null.
    table.conn_settings = settings;
    return driver_register(0, &table);
}
