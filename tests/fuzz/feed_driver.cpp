// Fuzzing support: the feed driver.
#include "tests/fuzz/feed_driver.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Hands the packets of a fuzz input to the network library through an in-memory driver. A target
// calls feed_setup, then feed_next and feed_queue for each record, and the library's receive calls
// take the packets in the order queued. One queue serves every channel and outlives a run, so a
// target that queues packets ends with feed_clear, or leftovers would reach the next input.
int feed_now = 100000;

namespace {

struct Queued {
    std::vector<uint8_t> bytes;
    std::string sender;
};
std::deque<Queued> queue;

const char* const SENDERS[] = {"peer", "other", "peer2", ""};

int feed_clock() { return feed_now; }
int feed_ok() { return 0; }
int feed_present() { return 2; }

int feed_open_channel(NetChannel* chan, const char*) {
    strcpy(chan->local_address, "self");
    return 0;
}
int feed_channel_ok(NetChannel*) { return 0; }
int feed_send(NetChannel*, const void*, int) { return 0; }

int feed_receive(NetChannel*, void* buffer, int max, char* sender) {
    if (queue.empty())
        return -1;
    Queued q = std::move(queue.front());
    // Popped before the size test, so an oversized packet is dropped and cannot block those behind
    // it.
    queue.pop_front();
    // Like a datagram socket: a packet longer than the buffer is refused.
    if (static_cast<int>(q.bytes.size()) > max)
        return -1;
    // An empty vector's data() may be null, which memcpy must not get even for zero bytes; the
    // call then returns 0, distinct from -1.
    if (!q.bytes.empty())
        memcpy(buffer, q.bytes.data(), q.bytes.size());
    if (sender)
        snprintf(sender, NET_ADDRESS_SIZE, "%s", q.sender.c_str());
    return static_cast<int>(q.bytes.size());
}

int feed_pending(NetChannel*) { return queue.empty() ? 0 : 1; }

NetDriver feed_driver = {
    .name = "Feed",
    .description = "Packets from a fuzz input",
    .driver_class = DRIVER_CLASS_LOCAL,
    .detect = feed_present,
    .start = feed_ok,
    .stop = feed_ok,
    .open_channel = feed_open_channel,
    .close_channel = feed_channel_ok,
    .set_target = feed_channel_ok,
    .send = feed_send,
    .receive = feed_receive,
    .pending = feed_pending,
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
};

}  // namespace

bool feed_next(const uint8_t*& data, size_t& size, FeedRecord& record) {
    if (size < 3)
        return false;
    record.choice = data[0];
    size_t n = data[1] | data[2] << 8;
    data += 3;
    size -= 3;
    // With header bytes 5, 4, 0 and two bytes left, n drops from 4 to 2; the packet points into
    // the input, uncopied.
    if (n > size)
        n = size;
    record.packet = data;
    record.length = static_cast<int>(n);
    data += n;
    size -= n;
    return true;
}

void feed_queue(const FeedRecord& record) {
    // The bytes are copied, and the mask keeps the index within the four senders: choice 5 gives
    // "other".
    queue.push_back({std::vector<uint8_t>(record.packet, record.packet + record.length), SENDERS[record.choice & 3]});
}

void feed_clear() { queue.clear(); }

int feed_setup() {
    // Zero means not yet registered; later calls return the stored id.
    static int id = 0;
    if (id == 0) {
        netlib_set_clock(feed_clock);
        netlib_start();
        id = driver_register(0, &feed_driver);
    }
    return id;
}
