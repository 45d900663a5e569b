// Connecting and waiting: one poll per cycle, each cycle followed by a pause
// of one second of the library's time source.
#include "net/netlib.h"

namespace {

// The last poll decides: failed -1, still trying 1, connected 0.
int wait_result(int poll) { return poll < 0 ? -1 : poll == 0 ? 1 : 0; }

}  // namespace

int conn_connect_wait(NetConn* conn, const char* address, int tries) {
    if (conn_connect(conn, address) != 0)
        return -1;
    int poll;
    do {
        tries--;
        poll = conn_check_connect(conn);
        netlib_pause_seconds(1);
    } while (tries >= 0 && poll == 0);
    return wait_result(poll);
}

int conn_connect_watch(NetConn* conn, const char* address, int (*callback)()) {
    if (conn_connect(conn, address) != 0)
        return -1;
    int stop = 0;
    int poll;
    do {
        if (callback)
            stop = callback();
        poll = conn_check_connect(conn);
        netlib_pause_seconds(1);
    } while (stop == 0 && poll == 0);
    return wait_result(poll);
}

int conn_connect_watch_tries(NetConn* conn, const char* address, int (*callback)(), int tries) {
    if (conn_connect(conn, address) != 0)
        return -1;
    int stop = 0;
    int poll;
    do {
        if (callback)
            stop = callback();
        tries--;
        poll = conn_check_connect(conn);
        netlib_pause_seconds(1);
    } while (stop == 0 && tries > 0 && poll == 0);
    return wait_result(poll);
}
