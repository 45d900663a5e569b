// Waiting on the channels of several connections at once, and noting the
// ones with nothing waiting so that their next look skips the read.
#include "net/internal/reliable.h"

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
    const int ready = driver->wait_channels(chans, count, timeout_us < 0 ? 0 : timeout_us, readable);
    if (ready < 0)
        return NET_FAILED;
    for (int i = 0; i < count; i++)
        reliable_of(conns[i])->quiet = readable[i] == 0;
    return ready;
}
