// Internal: the reliable layer's per-connection records and its packet
// handling, shared by its files and reachable by the tests and fuzz targets.
//
// Packets of the layer, each exactly one channel packet:
//   connect request, 12 bytes: "connect", a zero byte, then the connect id
//     in 4 bytes, most significant first; sent to the listener's address.
//   accept reply, 8 zero bytes; sent from the accepted connection's own new
//     channel (which leaves from the address the request arrived at), whose
//     address the connecting side then targets.
//   data, 5 to 16384 bytes: the sequence number in 4 bytes, least
//     significant first and never 0, then the message.
//   acknowledgement, 8 bytes: four zero bytes, then the first four bytes of
//     the data packet acknowledged.
// After the handshake, data and acknowledgements count only when they come
// from the address the connection's channel targets, and a connecting side
// takes the accept reply from the host its request went to at once, one
// from another host only after a grace (CONNECT_REPLY_GRACE_MS).
#pragma once

#include "net/netlib.h"

#include <atomic>
#include <cstdint>

// Largest channel packet the layer takes in, and so the largest message.
constexpr int RELIABLE_PACKET_MAX = 16384;
constexpr int RELIABLE_MESSAGE_MAX = RELIABLE_PACKET_MAX - 4;
// Packets from the peer one update takes in, and packets from anyone else
// it reads and drops besides, so that junk cannot crowd out the peer.
constexpr int RELIABLE_RECEIVES_PER_UPDATE = 10;
constexpr int RELIABLE_FOREIGN_PER_UPDATE = 256;
// Packets a listener's accept, or a connecting side's poll, reads at most
// while it looks for a connect request or an accept reply.
constexpr int RELIABLE_HANDSHAKE_READS = 64;

// A connecting side keeps an accept reply from another host than the one
// asked and takes it only when the asked host has not replied by the first
// connect poll at least this long after it came: one poll of a caller that
// polls once a second, as the game does.
constexpr int CONNECT_REPLY_GRACE_MS = 900;
// Defaults of the settings' peer_timeout (seconds) and host_limit, and the
// longest peer_timeout taken (the clock counts milliseconds in an int).
constexpr int PEER_TIMEOUT_S = 60;
constexpr int PEER_TIMEOUT_MAX_S = 1000000;
constexpr int HOST_LIMIT = 16;

// Results of the layer's table besides NET_OK and the public ones
// (CONNECT_*, MESSAGE_*).
constexpr int RELIABLE_OPEN_NO_RECORD = 1;       // open_conn: no memory for the ReliableConn
constexpr int RELIABLE_OPEN_NO_QUEUES = 2;       //   no memory for its queues
constexpr int RELIABLE_OPEN_NO_CHANNEL = 3;      //   the channel did not open
constexpr int RELIABLE_LISTEN_NO_MEMORY = 1;     // listen
constexpr int RELIABLE_CONNECT_BAD_ADDRESS = 1;  // connect: the channel refused the address
constexpr int RELIABLE_CONNECT_SEND_FAILED = 2;  //   the request could not be sent
constexpr int RELIABLE_NOT_ACCEPTED = 0;         // accept_peer: no new connection
constexpr int RELIABLE_ACCEPTED = 1;             //   a new connection in the fresh record

struct SendSlot {
    uint32_t seq;
    int acked;
    int last_sent;     // netlib_clock of the last transmission; 0 for a new message
    int length;        // payload length
    uint8_t* packet;   // the whole data packet, length + 4 bytes; null when free
    int transmissions; // 0 until it first goes out
    uint32_t sent_order;  // the connection's transmission count at its last transmission
    int wait;          // adaptive timing: milliseconds after last_sent before it is due again
    int later_acks;    // acknowledgements of messages sent after its last transmission
    int first_sent;    // netlib_clock of its first transmission
};

struct RecvSlot {
    int length;
    uint8_t* data;     // payload copy; null when free
};

struct ReliableConn;

// One accepted (connect id, address) pair of a listener, linked both ways
// so that the accepted connection can take it out when it closes. Walked
// and changed only under the connection-list lock.
struct PendingConnect {
    PendingConnect* next;
    NetChannel* channel;   // the accepted connection's channel
    char* address;
    uint32_t connect_id;
    ReliableConn* owner;   // the accepted connection; null once the listener closed
    PendingConnect* prev;  // the head entry for the first one
};

struct ReliableConn {
    NetChannel* channel;
    uint8_t request[12];
    PendingConnect* pending;  // listener only: head entry, then the accepted requests
    SendSlot* send_queue;
    uint32_t send_base;
    uint32_t send_next;
    RecvSlot* recv_queue;
    uint32_t recv_next;
    // The queue sizes taken at open, so that settings read later cannot
    // make the connection index outside its queues.
    uint32_t out_size;
    uint32_t in_size;
    PendingConnect* accepted_from;  // the listener's entry this connection was accepted with
    // Set by the connection's own updates once a packet from its peer came
    // in; read by the listener's thread, which answers a repeated request
    // only until then.
    std::atomic<bool> heard_from_peer;
    // Resend timing (resend_timing.cpp); all zero for a new connection.
    int srtt8;          // smoothed round trip in eighths of a millisecond
    int rttvar8;        // its mean deviation, in eighths of a millisecond
    int rtt_samples;    // round trips measured so far
    bool rough;         // the estimate is a rough first one (see resend_timing_first_resent)
    int unmeasured;     // messages acknowledged after a resend since the last measurement
    int backoff;        // doublings of the timeout after time-outs, until the next measurement
    uint32_t transmissions;  // data packets sent, resends included
    uint32_t resends;
    // A caller that looks at the channel once a tick finds an
    // acknowledgement up to a tick after it came, so its round trips read
    // long by up to the time since its look before: that time, smoothed, in
    // eighths of a millisecond (0 for an acknowledgement that conn_poll woke
    // the caller for). Looks are updates at different clock readings while
    // messages are outstanding; the latest two are kept.
    int late_read8;
    int last_look;
    int look_before;
    bool looked;
    bool woken;  // conn_poll found a packet waiting; cleared by the next look
    int flight_bytes;   // data packets (headers included) sent or queued and not acknowledged
    int last_ack_at;    // netlib_clock when an acknowledgement last released a message
    // Set by conn_poll when the channel had nothing waiting; the next look
    // trusts it and skips the read, then clears it.
    bool quiet;
    // Share of transmission rounds lost (a time-out or an early resend
    // followed), in 65536ths, smoothed; and whether small flights go out
    // as two copies for it.
    int loss16;
    bool duplicating;
    // netlib_clock when a packet from the peer last came in, the connection
    // was made or a message was queued with nothing outstanding; and whether
    // sending has stopped since the peer was silent for peer_timeout.
    int last_heard;
    bool peer_timed_out;
    // Connecting side: an accept reply from another host, kept for the
    // grace (see CONNECT_REPLY_GRACE_MS), its sender and when it came; and
    // whether the connection was made on such a reply.
    bool reply_held;
    int reply_held_at;
    char held_sender[NET_ADDRESS_SIZE];
    bool reply_from_other_host;
};

// The layer's record of a connection of the layer; null for null.
inline ReliableConn* reliable_of(NetConn* conn) {
    return conn ? static_cast<ReliableConn*>(conn->driver_data) : nullptr;
}

// Adaptive resend timing: the timeout follows the measured round trip,
// bounded by RESEND_FLOOR_MS below and the driver's resend_rate above.
// The floor: on a 1 ms clock a wait of 2 means 2 to 3 ms, far above a
// polled loopback round trip (tens of microseconds) and above the clock's
// own step, so loopback does not resend needlessly, yet a loss there costs
// about 3 ms.
constexpr int RESEND_FLOOR_MS = 2;
// Before the first measurement: above the round trips of most links a game
// plays over, and far below the resend rate, so that an early loss does not
// stall a new connection. On a slower link the first message or two go out
// twice, and the back-off lets the next one be measured.
constexpr int INITIAL_RESEND_TIMEOUT_MS = 50;
// Back-off of new messages after time-outs of the oldest: at most 8-fold,
// so that heavy random loss, which times out message after message, does
// not leave new messages waiting long. Beyond that only late acknowledgements
// of resent messages (more than the timeout after their last transmission,
// a round trip that outgrew the estimate) back off further, up to
// MAX_LATE_BACKOFF, until a message is sent once and measured. A message
// lost again and again still doubles its own wait up to the resend rate.
constexpr int MAX_BACKOFF = 3;
constexpr int MAX_LATE_BACKOFF = 16;
// Acknowledgements of messages sent after an outstanding one that make it
// go out again before its timeout: one may be a packet overtaken on the
// way, two rarely are.
constexpr int EARLY_RESEND_ACKS = 2;

// Resending of small flights: while the connection's unacknowledged data
// packets add up to at most small_flight_bytes of its settings (by default
// SMALL_FLIGHT_BYTES) and the peer acknowledged something within
// SMALL_FLIGHT_HEARD_MS, a message is due again once its timeout without
// back-off, less the time its acknowledgements usually wait to be read, has
// passed (within the floor and resend_rate), however often it was lost: a
// caller that looks once a tick, and found no acknowledgement on the tick
// after a transmission, resends then instead of a tick later. The
// flight is below the 4380 bytes that a new TCP connection may send into an
// unknown path (RFC 3390), and each of its messages goes out at most once
// per round trip as the caller sees it. Larger flights, and a peer silent
// for longer, keep the timeouts and the back-off below.
constexpr int SMALL_FLIGHT_BYTES = 4096;
constexpr int SMALL_FLIGHT_HEARD_MS = 1000;
// Messages in a row acknowledged only after a resend, after which the rule
// holds no longer until a message sent once measures again: every message
// resent before its acknowledgement comes means a round trip that outgrew
// the estimate (a peer that polled fast while joining now answers once a
// tick), which only the back-off of the timeouts lets a measurement see.
constexpr int SMALL_FLIGHT_UNMEASURED_MAX = 8;
// Where loss is measured, a small flight's transmissions go out as two
// copies back to back (the receiver drops the second and acknowledges both):
// from a measured loss of DUPLICATE_FROM_LOSS down to DUPLICATE_UNTIL_LOSS,
// in 65536ths, the gap keeping the copies on while they hide most losses.
// At most two copies of at most SMALL_FLIGHT_BYTES a round trip stay below
// the initial window of 10 segments of RFC 6928.
constexpr int DUPLICATE_FROM_LOSS = 65536 * 8 / 100;
constexpr int DUPLICATE_UNTIL_LOSS = 65536 * 2 / 100;
constexpr int LOSS_GAIN_SHIFT = 5;  // each round counts 1/32: one loss alone turns no copies on

// The wait after a first transmission: resend_rate with fixed timing,
// otherwise smoothed round trip + 4 deviations, doubled per back-off step,
// within the floor and resend_rate.
int resend_timeout(const ReliableConn* rc, const ConnSettings* settings);
// Takes one round-trip measurement (milliseconds) into the estimate and
// ends any back-off.
void resend_timing_sample(ReliableConn* rc, int rtt_ms);
// Notes a look at the channel at `now` while messages are outstanding.
void resend_timing_look(ReliableConn* rc, int now);
// An acknowledgement of a message sent once, `since_last` after it went out,
// into the estimate of how long acknowledgements wait to be read.
void resend_timing_read_sample(ReliableConn* rc, const SendSlot& slot, long long since_last);
// True while the small-flight rule holds at `now` (see SMALL_FLIGHT_BYTES).
bool small_flight(const ReliableConn* rc, int now, const ConnSettings* settings);
// The small-flight wait: the smoothed round trip + 4 deviations less the
// smoothed wait of acknowledgements to be read, within the floor and
// resend_rate.
int small_flight_wait(const ReliableConn* rc, const ConnSettings* settings);
// An acknowledgement of a resent message, `since_first` after its first
// transmission, while no round trip was measured: for a small flight it
// gives a rough estimate, that time but at most the initial timeout, which
// the first real measurement replaces, so that a connection whose first
// messages were all resent leaves the initial timeout and its back-off
// behind; otherwise nothing (Karn's rule). True when it measured.
bool resend_timing_first_resent(ReliableConn* rc, long long since_first, const ConnSettings* settings);
// One transmission round into the loss measure: lost (sent again) or not.
void resend_timing_loss_sample(ReliableConn* rc, bool lost);
// Copies of each transmission at `now`: 2 for a small flight where loss is
// measured, else 1.
int transmission_copies(const ReliableConn* rc, int now, const ConnSettings* settings);
// After a time-out: the message's next wait doubles (up to resend_rate);
// after a time-out of the oldest message so does the wait of later ones.
void resend_timing_timed_out(ReliableConn* rc, SendSlot& slot, const ConnSettings* settings);
// An acknowledgement of a resent message, `since_last` milliseconds after its
// last transmission: measures nothing, but a late one backs off further.
void resend_timing_resent_acknowledged(ReliableConn* rc, long long since_last, const ConnSettings* settings);

// True when the peer has been silent for the settings' peer_timeout at
// `now`; notes it in the connection, which then sends nothing.
bool peer_timed_out(ReliableConn* rc, int now, const ConnSettings* settings);

// The settings of a driver's connections: its own, or the defaults.
const ConnSettings* reliable_settings_of(const NetDriver* driver);

// One resend pass and one receive pass (the receive pass first with
// adaptive timing): at most 10 packets, ending early once the next message
// in order has come in. Run by every message operation but a send with
// room in its window (see reliable_send).
void reliable_update(ReliableConn* rc, const ConnSettings* settings);

// The message operations of the layer's table.
int reliable_send(NetConn* conn, const void* bytes, int size);
int reliable_receive(NetConn* conn, void* buffer, int max);
int reliable_pending(NetConn* conn);
int reliable_discard(NetConn* conn);
int reliable_counts(NetConn* conn, int* waiting_in, int* unacked_out);
int reliable_stats(NetConn* conn, ConnStats* stats);
int reliable_poll(NetConn* const* conns, int count, int timeout_us);
// The earliest netlib_clock reading at which one of the connection's
// messages is due to go out; false when none is outstanding.
bool reliable_next_due(const ReliableConn* rc, int now, const ConnSettings* settings, long long* due_at);

void reliable_read_conn_settings(NetDriver* driver, FILE* file, const char* section);

// The size of a queue from the configured number: the smallest power of two
// not below it, or 16 when the number is negative or above 2^30.
int reliable_queue_size(int number);
