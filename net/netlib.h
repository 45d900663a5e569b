// The network library's public face: drivers behind one table of
// operations, unreliable channels, reliable ordered connections, the
// configuration reader, and the results they give. With
// net/internet_driver.h (the internet driver's default port and address
// texts) it is all that programs see of net/. The library's own headers are
// in net/internal/, for net/ itself and its own tests, fuzz targets and
// benchmarks; the build gives no other target a path to them.
// Depends on nothing of the game and nothing of Allegro.
#pragma once

#include <cstdint>
#include <cstdio>

// Address texts: at most 127 characters and a terminator.
constexpr int NET_ADDRESS_SIZE = 128;

// Driver ids.
constexpr int DRIVER_ID_NO_NETWORK = 1;
constexpr int DRIVER_ID_WINSOCK_DOS = 2;
constexpr int DRIVER_ID_WINSOCK_WIN = 3;
constexpr int DRIVER_ID_BERKELEY = 4;
constexpr int DRIVER_ID_IPX_DOS = 5;
constexpr int DRIVER_ID_SERIAL_DOS = 6;
constexpr int DRIVER_ID_SERIAL_LINUX = 7;
constexpr int DRIVER_ID_SERIAL_BEOS = 8;
constexpr int DRIVER_ID_LOCAL_HOST = 9;

// Driver classes.
constexpr int DRIVER_CLASS_NONE = 0;
constexpr int DRIVER_CLASS_INTERNET = 1;
constexpr int DRIVER_CLASS_IPX = 2;
constexpr int DRIVER_CLASS_SERIAL = 3;
constexpr int DRIVER_CLASS_LOCAL = 4;
constexpr int DRIVER_CLASS_COUNT = 16;

// Connection statuses.
constexpr int CONN_IDLE = 1;
constexpr int CONN_LISTENING = 2;
constexpr int CONN_CONNECTING = 3;
constexpr int CONN_CONNECTED = 4;

// Results most operations give: done, or refused or failed. The operations
// that give other numbers name them below, beside their declarations.
constexpr int NET_OK = 0;
constexpr int NET_FAILED = -1;

struct NetChannel;
struct NetConn;
struct ConnSettings;
struct ConnStats;

// One driver's table of operations, filled in statically by the driver and
// completed by the core at registration (connection slots of drivers without
// their own `open_conn` come from the reliable layer).
struct NetDriver {
    const char* name;                                                    // shown in driver lists
    const char* description;                                             // never read by the core
    int driver_class;                                                    // DRIVER_CLASS_*
    int (*detect)();                                                     // non-zero: usable here (DRIVER_PRESENT)
    int (*start)();                                                      // NET_OK: initialised
    int (*stop)();                                                       // result ignored
    int (*open_channel)(NetChannel* chan, const char* binding);          // 0: opened
    int (*close_channel)(NetChannel* chan);                              // frees driver_data only
    int (*set_target)(NetChannel* chan);                                 // parses target_address
    int (*send)(NetChannel* chan, const void* bytes, int size);          // 0: sent
    int (*receive)(NetChannel* chan, void* buffer, int capacity, char* sender);  // bytes, 0/-1 none
    int (*pending)(NetChannel* chan);                                    // non-zero: packet waits
    int (*open_conn)(NetConn* conn, const char* binding);                // 0: opened
    int (*close_conn)(NetConn* conn);                                    // frees driver_data only
    int (*listen)(NetConn* conn);                                        // 0: accepting
    int (*accept_peer)(NetConn* listener, NetConn* fresh);               // non-zero: accepted
    int (*connect)(NetConn* conn, const char* address);                  // 0: attempt started
    int (*check_connect)(NetConn* conn);                                 // >0 done, 0 trying, <0 failed (CONNECT_*)
    int (*send_reliable)(NetConn* conn, const void* bytes, int size);    // 0 queued, -1 refused
    int (*receive_reliable)(NetConn* conn, void* buffer, int capacity);  // size, 0 none, -1 too big
    int (*pending_reliable)(NetConn* conn);                              // size of next, 0 none
    int (*discard_reliable)(NetConn* conn);                              // 1 discarded, 0 none
    int (*reliable_counts)(NetConn* conn, int* waiting, int* unacked);   // 0
    void (*read_settings)(NetDriver* driver, FILE* file);                // own config sections
    void (*read_conn_settings)(NetDriver* driver, FILE* file, const char* section);
    ConnSettings* conn_settings;                                         // null: layer defaults
    int (*reliable_stats)(NetConn* conn, ConnStats* stats);              // 0 filled, -1 none; no traffic
    // Non-zero when a packet from `sender` comes from the host that the address
    // text `target` names (a reply may come from another port of that host).
    // Null: every address of the driver lies on this machine, so any sender is.
    int (*same_host)(const char* sender, const char* target);
    // Waits at most timeout_us microseconds (0: not at all) until one of the
    // `count` channels has a packet waiting; readable[i] becomes 1 for those
    // that have one and 0 for the others. Gives how many have one, negative
    // on failure. Null: the driver cannot wait on its channels.
    int (*wait_channels)(NetChannel* const* chans, int count, int timeout_us, uint8_t* readable);
    int (*poll_reliable)(NetConn* const* conns, int count, int timeout_us);  // conn_poll
    // Like receive, and writes into `arrived_at` (NET_ADDRESS_SIZE bytes) the
    // local address text the packet was sent to, or "" when the driver cannot
    // tell. Null: the driver cannot tell at all.
    int (*receive_at)(NetChannel* chan, void* buffer, int capacity, char* sender, char* arrived_at);
    // Asks the driver to note, for receive_at, the local address of every
    // packet that arrives at the channel from now on (a listener's; other
    // channels are spared the cost). Null: nothing to ask.
    void (*note_arrivals)(NetChannel* chan);
    // Opens a channel on a port the system picks whose packets to the
    // address text `peer` leave from the host of the local address text
    // `local`: bound to that host, or to any address where the system sends
    // from it anyway; 0: opened. Null: the driver cannot.
    int (*open_channel_at)(NetChannel* chan, const char* local, const char* peer);
};

// What a driver's detect gives: absent, or present (any non-zero number is).
constexpr int DRIVER_ABSENT = 0;
constexpr int DRIVER_PRESENT = 2;

// An unreliable endpoint on one driver.
struct NetChannel {
    int32_t driver_id;
    NetDriver* driver;
    char target_address[NET_ADDRESS_SIZE];
    char local_address[NET_ADDRESS_SIZE];
    void* driver_data;
};

// A reliable, ordered message pipe.
struct NetConn {
    int32_t driver_id;
    NetDriver* driver;
    int32_t status;  // CONN_*
    char peer_address[NET_ADDRESS_SIZE];
    void* driver_data;
};

// Reliable-layer settings of one driver.
struct ConnSettings {
    int32_t outqueue_size;  // send window, a power of two
    int32_t inqueue_size;   // receive window, a power of two
    int32_t resend_rate;    // milliseconds before an unacknowledged message is sent again; with
                            // adaptive timing the longest wait
    int32_t adaptive_resend;  // 1: resend after a timeout taken from the measured round trip; 0: after resend_rate
    // With adaptive timing: unacknowledged bytes up to which a lost message
    // goes out again on the caller's next look, with no back-off; 0: never.
    int32_t small_flight_bytes;
    // Seconds without a packet from the peer after which a connection stops
    // sending (until the peer is heard again); 0: never.
    int32_t peer_timeout;
    // Connections a listener keeps open for one source host; requests from a
    // host that has this many get no answer. 0: no bound.
    int32_t host_limit;
};
extern const ConnSettings DEFAULT_CONN_SETTINGS;  // {16, 16, 1000, 1, 4096, 60, 16}

// What a connection has measured and counted, for a server to show.
struct ConnStats {
    int32_t rtt_ms;             // smoothed round-trip time; -1 before the first measurement
    int32_t rtt_deviation_ms;   // mean deviation of the round trips; -1 before the first measurement
    int32_t resend_timeout_ms;  // wait before a new message would be sent again (a small flight's,
                                // while that rule held at the latest look)
    uint32_t resends;           // data packets sent again, on time-out or early
    uint32_t messages_out;      // messages accepted by conn_send
    uint32_t messages_in;       // messages handed out (or discarded) in order
    int32_t unacknowledged;     // sent messages not yet released by acknowledgements
    // 1 when the connection was made on an accept reply from another host
    // than the one asked (after that host stayed silent for the grace).
    int32_t reply_from_other_host;
    // 1 while the connection sends nothing because its peer has been silent
    // for the settings' peer_timeout.
    int32_t peer_timed_out;
};

// A set of driver ids: id n is bit n.
struct DriverSet {
    uint32_t bits;
};

// One entry of a driver names table; the table ends with {-1, nullptr}.
struct DriverNameEntry {
    int id;
    const char* name;  // borrowed from the driver table
};

// Lock and time hooks.
using MutexCreateHook = void (*)(void** handle);
using MutexHook = void (*)(void* handle);
using ClockHook = int (*)();

// Start-up, shutdown and hooks. netlib_start gives NET_OK (also when the
// library was started before) or NETLIB_START_FAILED; netlib_stop NET_OK or
// NETLIB_NOT_STARTED.
constexpr int NETLIB_START_FAILED = 1;
constexpr int NETLIB_NOT_STARTED = 1;
void netlib_set_lock_hooks(MutexCreateHook create, MutexHook destroy, MutexHook lock, MutexHook unlock);
void netlib_set_clock(ClockHook clock);
int netlib_start();
int netlib_stop();
int netlib_clock();
void netlib_pause_seconds(int seconds);

// Reads "netlib.cfg", or the file the path names ("/netlib.cfg" appended to
// a folder), and hands it to every registered driver.
constexpr int CONFIG_READ = 0;
constexpr int CONFIG_NO_SUCH_PATH = 1;  // the given path cannot be examined
constexpr int CONFIG_CANNOT_OPEN = 2;   // the file cannot be opened for reading
int netlib_read_config(const char* path);

// The installed lock hooks, for the core's lists and for drivers' own locks.
void netlib_mutex_create(void** handle);
void netlib_mutex_destroy(void* handle);
void netlib_mutex_lock(void* handle);
void netlib_mutex_unlock(void* handle);

// Registry. driver_register gives the id the driver got (id 0 asks for a
// free one from 8 to 15), or DRIVER_NO_ID; driver_id_of and driver_class_of
// give DRIVER_NOT_REGISTERED for what the registry does not hold.
constexpr int DRIVER_NO_ID = 0;
constexpr int DRIVER_NOT_REGISTERED = -1;
int driver_register(int id, NetDriver* driver);
NetDriver* driver_lookup(int id);
int driver_id_of(const NetDriver* driver);
int driver_class_of(int id);
DriverSet* drivers_registered();

// Detection, initialisation, names. driver_detect gives DRIVER_DETECTED when
// the driver was detected, driver_start DRIVER_STARTED when the driver is
// initialised after the call; both give DRIVER_NOT_READY otherwise.
constexpr int DRIVER_NOT_READY = 0;
constexpr int DRIVER_DETECTED = 1;
constexpr int DRIVER_STARTED = 1;
DriverSet* drivers_detect(const DriverSet* list);
int driver_detect(int id);
DriverSet* drivers_start(const DriverSet* list);
int driver_start(int id);
DriverNameEntry* drivers_name_table(const DriverSet* list);  // caller releases with delete[]

// Driver sets.
DriverSet* driverset_create();
void driverset_destroy(DriverSet* list);
int driverset_clear(DriverSet* list);
int driverset_add(DriverSet* list, int id);
int driverset_remove(DriverSet* list, int id);
int driverset_contains(const DriverSet* list, int id);
int driverset_for_each(const DriverSet* list, int (*fn)(int id, void* context), void* context);
int driverset_count(const DriverSet* list);
void driverset_add_all(DriverSet* dest, const DriverSet* src);
void driverset_remove_all(DriverSet* dest, const DriverSet* src);

// Channels. channel_close gives NET_OK, or CHANNEL_NOT_OPEN for a channel
// not in the list; the others give the driver's results, and NET_FAILED
// (pending: 0) for a channel or driver without the operation.
constexpr int CHANNEL_NOT_OPEN = 1;
NetChannel* channel_open(int driver_id, const char* binding);
int channel_close(NetChannel* chan);
int channel_set_target(NetChannel* chan, const char* address);
const char* channel_local_address(const NetChannel* chan);
int channel_send(NetChannel* chan, const void* bytes, int size);
int channel_receive(NetChannel* chan, void* buffer, int capacity, char* sender);
int channel_pending(NetChannel* chan);
int channel_driver_id(const NetChannel* chan);

// Connections. conn_close, conn_listen, conn_connect and conn_send give
// NET_OK or NET_FAILED.
NetConn* conn_open(int driver_id, const char* binding);
int conn_close(NetConn* conn);
int conn_listen(NetConn* conn);
NetConn* conn_accept(NetConn* listener);
int conn_connect(NetConn* conn, const char* address);

// conn_check_connect.
constexpr int CONNECT_DONE = 1;
constexpr int CONNECT_TRYING = 0;
constexpr int CONNECT_FAILED = -1;  // the attempt failed, or the connection is not connecting
int conn_check_connect(NetConn* conn);

// Connecting with a poll and a pause of one second per cycle, until joined,
// failed, out of tries or stopped by the callback (non-zero: stop).
constexpr int CONNECT_WAIT_DONE = 0;
constexpr int CONNECT_WAIT_STOPPED = 1;  // gave up, or the callback asked to stop
constexpr int CONNECT_WAIT_FAILED = -1;
int conn_connect_wait(NetConn* conn, const char* address, int tries);
int conn_connect_watch(NetConn* conn, const char* address, int (*callback)());
int conn_connect_watch_tries(NetConn* conn, const char* address, int (*callback)(), int tries);

// Messages: conn_receive gives the size taken, conn_pending the size of the
// next one; MESSAGE_NONE when none waits. conn_discard gives
// MESSAGE_DISCARDED or MESSAGE_NONE. conn_counts gives NET_OK, and
// NET_FAILED for a null connection or a driver without the counts.
constexpr int MESSAGE_NONE = 0;
constexpr int MESSAGE_TOO_LONG = -1;  // conn_receive: the start is copied, the message stays
constexpr int MESSAGE_DISCARDED = 1;
int conn_send(NetConn* conn, const void* bytes, int size);
int conn_receive(NetConn* conn, void* buffer, int capacity);
int conn_pending(NetConn* conn);
int conn_discard(NetConn* conn);
int conn_counts(NetConn* conn, int* waiting, int* unacked);
// Fills stats from what the last operations left: reads no packet, sends
// none. 0 filled; -1 for null arguments or a driver without the statistics.
int conn_stats(NetConn* conn, ConnStats* stats);
// Waits at most timeout_us microseconds (0: not at all) until a packet
// waits for one of `count` connections (at most CONN_POLL_MAX, all of one
// driver; a listener's packets are connect requests), and no longer than
// until one of them has a message due to go out again, which its next
// message operation sends. Gives how many have a packet waiting, 0 when
// none had one in time, NET_FAILED when they cannot be waited on together
// (the caller then paces itself). A connection found with nothing
// waiting skips the read of its next look at the network (a message
// operation, or conn_accept on a listener), so that a caller polling once
// per pass makes no read of an empty socket.
constexpr int CONN_POLL_MAX = 64;
int conn_poll(NetConn* const* conns, int count, int timeout_us);
const char* conn_peer_address(const NetConn* conn);
int conn_driver_id(const NetConn* conn);

// Reading a driver's sections of the configuration file: the section's
// header, then its pairs one by one, the texts valid until the next read.
constexpr int CONFIG_LINE_SIZE = 1024;
constexpr int CONFIG_FOUND = 0;
constexpr int CONFIG_NOT_FOUND = 1;  // no such section; no further pair in the section
int config_find_section(FILE* file, const char* name);
int config_next_pair(FILE* file, char** key, char** value);
