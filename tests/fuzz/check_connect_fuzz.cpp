// Fuzz target: packets a connecting connection reads while it polls for the
// accept reply, then as a connected connection.
#include "tests/fuzz/feed_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int id = feed_setup();
    NetConn* conn = conn_open(id, nullptr);
    if (!conn || conn_connect(conn, "peer") != 0)
        __builtin_trap();
    FeedRecord record;
    while (feed_next(data, size, record)) {
        feed_queue(record);
        const int before = conn->status;
        const int result = conn_check_connect(conn);
        if (result == 1 && conn_peer_address(conn) == nullptr)
            __builtin_trap();
        if (before == CONN_CONNECTED) {
            char buffer[32];
            conn_receive(conn, buffer, sizeof buffer);
        }
    }
    conn_close(conn);
    feed_clear();
    return 0;
}
