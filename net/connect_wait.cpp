// Connecting and waiting: one poll per cycle, each cycle followed by a pause
// of one second of the library's time source.
#include "net/netlib.h"

namespace {

// Each cycle asks the callback (when there is one), counts a try (when the
// tries count), polls and pauses; cycles go on while the callback has not
// asked to stop, tries are left down to `last_try` and the poll said it
// is still trying. The last poll decides the result.
int connect_cycles(NetConn* conn, const char* address, int (*callback)(), bool counted, long long tries,
                   int last_try) {
    if (conn_connect(conn, address) != NET_OK)
        return CONNECT_WAIT_FAILED;
    int stop = 0;
    int poll;
    do {
        if (callback)
            stop = callback();
        if (counted)
            tries--;
        poll = conn_check_connect(conn);
        netlib_pause_seconds(1);
    } while (stop == 0 && (!counted || tries >= last_try) && poll == CONNECT_TRYING);
    return poll == CONNECT_FAILED ? CONNECT_WAIT_FAILED : poll == CONNECT_TRYING ? CONNECT_WAIT_STOPPED : CONNECT_WAIT_DONE;
}

}  // namespace

// At most tries + 1 polls.
int conn_connect_wait(NetConn* conn, const char* address, int tries) {
    return connect_cycles(conn, address, nullptr, true, tries, 0);
}

// No limit but the callback.
int conn_connect_watch(NetConn* conn, const char* address, int (*callback)()) {
    return connect_cycles(conn, address, callback, false, 0, 0);
}

// At most tries polls.
int conn_connect_watch_tries(NetConn* conn, const char* address, int (*callback)(), int tries) {
    return connect_cycles(conn, address, callback, true, tries, 1);
}
