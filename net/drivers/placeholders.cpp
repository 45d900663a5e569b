// Placeholder drivers for transports this build does not carry: never
// detected, so never started, yet registered under their ids and classes.
#include "net/internal/built_in_drivers.h"

namespace {

// Fills driver tables that differ only in name and class. Detection reports each of them absent,
// and that answer is what keeps the null start, stop and channel slots from being reached: a
// caller must go by it before using any of those. Detection and settings reading are the two calls
// that work on these tables as they stand here.
int placeholder_detect() { return DRIVER_ABSENT; }
// A function that does nothing, where a null slot would make a call through it crash. It leaves
// the file position and the driver as they were.
void placeholder_read_settings(NetDriver*, FILE*) {}

}  // namespace

// The connection slots stay empty here; registration gives them the
// reliable layer's operations.
#define PLACEHOLDER_DRIVER(driver_name, class_index) \
    {                                                \
        .name = driver_name,                         \
        .description = "Dummy driver",               \
        .driver_class = class_index,                 \
        .detect = placeholder_detect,                \
        .start = nullptr,                            \
        .stop = nullptr,                             \
        .open_channel = nullptr,                     \
        .close_channel = nullptr,                    \
        .set_target = nullptr,                       \
        .send = nullptr,                             \
        .receive = nullptr,                          \
        .pending = nullptr,                          \
        .open_conn = nullptr,                        \
        .close_conn = nullptr,                       \
        .listen = nullptr,                           \
        .accept_peer = nullptr,                      \
        .connect = nullptr,                          \
        .check_connect = nullptr,                    \
        .send_reliable = nullptr,                    \
        .receive_reliable = nullptr,                 \
        .pending_reliable = nullptr,                 \
        .discard_reliable = nullptr,                 \
        .reliable_counts = nullptr,                  \
        .read_settings = placeholder_read_settings,  \
        .read_conn_settings = nullptr,               \
        .conn_settings = nullptr,                    \
        .reliable_stats = nullptr,                   \
        .same_host = nullptr,                        \
        .wait_channels = nullptr,                    \
        .poll_reliable = nullptr,                    \
        .receive_at = nullptr,                    \
        .note_arrivals = nullptr,                    \
        .open_channel_at = nullptr,                    \
    }

// Each use of the macro makes a separate, writable table, so slots filled in for one driver do not
// show up in another. This one shares its class with internet_driver, so the class alone does not
// tell the two apart.
NetDriver placeholder_berkeley_driver = PLACEHOLDER_DRIVER("Berkeley Sockets", DRIVER_CLASS_INTERNET);
NetDriver placeholder_winsock_dos_driver = PLACEHOLDER_DRIVER("Winsock from DOS", DRIVER_CLASS_INTERNET);
NetDriver placeholder_ipx_dos_driver = PLACEHOLDER_DRIVER("IPX from DOS", DRIVER_CLASS_IPX);
// The three serial entries share one class and differ only in their names.
NetDriver placeholder_serial_dos_driver = PLACEHOLDER_DRIVER("Serial ports in DOS", DRIVER_CLASS_SERIAL);
NetDriver placeholder_serial_linux_driver = PLACEHOLDER_DRIVER("Serial ports in Linux", DRIVER_CLASS_SERIAL);
NetDriver placeholder_serial_beos_driver = PLACEHOLDER_DRIVER("Serial ports in BeOS", DRIVER_CLASS_SERIAL);
