// The reliable connection layer's table: connection operations that
// driver_register lends to every driver without its own open_conn.
#include "net/core.h"

NetDriver reliable_driver = {
    .name = "Wrapper driver",
    .description = nullptr,
    .driver_class = DRIVER_CLASS_NONE,
    .detect = nullptr,
    .start = nullptr,
    .stop = nullptr,
    .open_channel = nullptr,
    .close_channel = nullptr,
    .set_target = nullptr,
    .send = nullptr,
    .receive = nullptr,
    .pending = nullptr,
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
