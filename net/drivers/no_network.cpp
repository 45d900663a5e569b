// The no-network driver: takes every channel and connection operation
// without moving any data, so network code can run with networking off.
#include "net/internal/built_in_drivers.h"

#include <cstring>

namespace {

// Answers each driver call at once with a fixed result and keeps no state. Channel calls report
// success: a send discards its bytes and a receive finds nothing. A connection can be opened and
// closed, but listening, connecting and reliable traffic fail, so none is ever established.
int nonet_present() { return DRIVER_PRESENT; }
int nonet_ok() { return NET_OK; }
// Ignores the binding and leaves driver_data alone, as no other function here reads it. The text
// stands where other drivers put a real address.
int nonet_open_channel(NetChannel* chan, const char*) {
    strcpy(chan->local_address, "(n/a)");
    return NET_OK;
}
int nonet_channel_ok(NetChannel*) { return NET_OK; }
int nonet_nothing_waits(NetChannel*) { return 0; }
int nonet_send(NetChannel*, const void*, int) { return NET_OK; }
// Leaves the buffer and the sender text untouched, so a caller must go by the returned 0.
int nonet_receive(NetChannel*, void*, int, char*) { return 0; }  // nothing waits
int nonet_open_conn(NetConn*, const char*) { return NET_OK; }
int nonet_conn_ok(NetConn*) { return NET_OK; }
int nonet_no_message(NetConn*) { return MESSAGE_NONE; }
int nonet_conn_refused(NetConn*) { return NET_FAILED; }
int nonet_check_connect(NetConn*) { return CONNECT_FAILED; }
int nonet_accept_peer(NetConn*, NetConn*) { return 0; }  // nobody waiting
int nonet_connect(NetConn*, const char*) { return NET_FAILED; }
int nonet_send_reliable(NetConn*, const void*, int) { return NET_FAILED; }
int nonet_receive_reliable(NetConn*, void*, int) { return NET_FAILED; }
// Either pointer may be null when the caller wants just one count. Both counts are 0 because
// nonet_send_reliable refuses every message, so none can queue up.
int nonet_reliable_counts(NetConn*, int* waiting, int* unacked) {
    if (waiting)
        *waiting = 0;
    if (unacked)
        *unacked = 0;
    return NET_OK;
}
void nonet_read_settings(NetDriver*, FILE*) {}
void nonet_read_conn_settings(NetDriver*, FILE*, const char*) {}

}  // namespace

// The connection slots hold this driver's own refusals instead of null.
NetDriver no_network_driver = {
    .name = "No network",
    .description = "No networking",
    .driver_class = DRIVER_CLASS_NONE,
    .detect = nonet_present,
    .start = nonet_ok,
    .stop = nonet_ok,
    .open_channel = nonet_open_channel,
    .close_channel = nonet_channel_ok,
    .set_target = nonet_channel_ok,
    .send = nonet_send,
    .receive = nonet_receive,
    .pending = nonet_nothing_waits,
    .open_conn = nonet_open_conn,
    .close_conn = nonet_conn_ok,
    .listen = nonet_conn_refused,
    .accept_peer = nonet_accept_peer,
    .connect = nonet_connect,
    .check_connect = nonet_check_connect,
    .send_reliable = nonet_send_reliable,
    .receive_reliable = nonet_receive_reliable,
    .pending_reliable = nonet_no_message,
    .discard_reliable = nonet_no_message,
    .reliable_counts = nonet_reliable_counts,
    .read_settings = nonet_read_settings,
    .read_conn_settings = nonet_read_conn_settings,
    .conn_settings = nullptr,
    .reliable_stats = nullptr,
    .same_host = nullptr,
    .wait_channels = nullptr,
    .poll_reliable = nullptr,
    .receive_at = nullptr,
    .note_arrivals = nullptr,
    .open_channel_at = nullptr,
};
