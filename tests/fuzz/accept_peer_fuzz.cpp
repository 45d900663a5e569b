// Fuzz target: connect requests taken in by a listener, repeated, from
// several senders, with accepted connections closed between them.
#include "net/internal/reliable.h"
#include "tests/fuzz/feed_driver.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int id = feed_setup();
    NetConn* listener = conn_open(id, "");
    if (!listener || conn_listen(listener) != 0)
        __builtin_trap();
    std::vector<NetConn*> accepted;
    FeedRecord record;
    while (feed_next(data, size, record)) {
        feed_queue(record);
        if (NetConn* conn = conn_accept(listener)) {
            if (conn->status != CONN_CONNECTED || !conn_peer_address(conn))
                __builtin_trap();
            accepted.push_back(conn);
        }
        // Bits 2-3 close the oldest accepted connection, bit 4 sends on the newest.
        if ((record.choice & 0x0C) == 0x0C && !accepted.empty()) {
            conn_close(accepted.front());
            accepted.erase(accepted.begin());
        }
        if ((record.choice & 0x10) && !accepted.empty())
            conn_send(accepted.back(), record.packet, record.length);
    }
    // Closing the listener first leaves the accepted connections to close on their own.
    conn_close(listener);
    for (NetConn* conn : accepted)
        conn_close(conn);
    feed_clear();
    return 0;
}
