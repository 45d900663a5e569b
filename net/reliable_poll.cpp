// Waiting on the channels of several connections at once, no longer than
// until one of them has a message due to go out again, and noting the ones
// with nothing waiting so that their next look skips the read.
#include "net/internal/reliable.h"

#include <algorithm>

int reliable_poll(NetConn* const* conns, int count, int timeout_us) {
    if (count < 1 || count > CONN_POLL_MAX)
        return NET_FAILED;
    NetChannel* chans[CONN_POLL_MAX];
    uint8_t readable[CONN_POLL_MAX];
    NetDriver* driver = nullptr;
    for (int i = 0; i < count; i++) {
        ReliableConn* rc = reliable_of(conns[i]);
        if (!rc || !rc->channel)
            return NET_FAILED;
        chans[i] = rc->channel;
        if (i == 0)
            driver = chans[i]->driver;
        else if (chans[i]->driver != driver)
            return NET_FAILED;
    }
    if (!driver || !driver->wait_channels)
        return NET_FAILED;
    // A message due at the clock reading t goes out with the first look
    // that reads t; readings are whole milliseconds, so the wait ends a
    // millisecond into it.
    long long wait_us = std::max(timeout_us, 0);
    const ConnSettings* settings = reliable_settings_of(conns[0]->driver);
    const int now = netlib_clock();
    for (int i = 0; i < count; i++) {
        long long due_at = 0;
        if (reliable_next_due(reliable_of(conns[i]), now, settings, &due_at))
            wait_us = std::min(wait_us, std::max(0LL, due_at - now) * 1000);
    }
    const int ready = driver->wait_channels(chans, count, static_cast<int>(wait_us), readable);
    if (ready < 0)
        return NET_FAILED;
    for (int i = 0; i < count; i++) {
        reliable_of(conns[i])->quiet = readable[i] == 0;
        reliable_of(conns[i])->woken = readable[i] != 0;
    }
    return ready;
}
