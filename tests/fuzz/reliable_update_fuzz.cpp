// Fuzz target: packets taken in by a connected connection's updates,
// interleaved with the message operations and clock steps the input picks.
#include "net/internal/reliable.h"
#include "tests/fuzz/feed_driver.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int id = feed_setup();
    if (size < 1)
        return 0;
    // The first byte picks the window sizes and the resend timing of this run.
    static ConnSettings settings;
    static const int sizes[] = {1, 2, 16, 64};
    settings = {sizes[data[0] & 3], sizes[data[0] >> 2 & 3], 1000, data[0] >> 4 & 1};
    driver_lookup(id)->conn_settings = &settings;
    data++;
    size--;

    NetConn* conn = conn_open(id, nullptr);
    if (!conn)
        return 0;
    conn_connect(conn, "peer");
    static const uint8_t reply[8] = {};
    feed_queue({0, reply, 8});
    if (conn_check_connect(conn) != 1)
        __builtin_trap();

    static uint8_t message[RELIABLE_MESSAGE_MAX + 1];
    FeedRecord record;
    while (feed_next(data, size, record)) {
        feed_queue(record);
        char buffer[64];
        int waiting = 0, unacked = 0;
        switch (record.choice >> 2 & 7) {
        case 0: conn_receive(conn, buffer, record.choice >> 5); break;
        case 1: conn_pending(conn); break;
        case 2: conn_discard(conn); break;
        case 3:
            conn_counts(conn, &waiting, &unacked);
            if (waiting < 0 || unacked < 0 || unacked > 64 || waiting > 64)
                __builtin_trap();
            break;
        case 4: conn_send(conn, record.packet, record.length); break;
        case 5: conn_send(conn, message, RELIABLE_MESSAGE_MAX + (record.choice >> 7)); break;
        case 6: feed_now += record.choice & 0x80 ? 1001 : record.choice & 0x63; break;  // or 0 to 99 ms
        default: conn_receive(conn, message, sizeof message); break;
        }
    }
    conn_close(conn);
    feed_clear();
    return 0;
}
