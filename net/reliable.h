// Internal: the reliable layer's per-connection records and its packet
// handling, shared by its files and reachable by the tests and fuzz targets.
//
// Packets of the layer, each exactly one channel packet:
//   connect request, 12 bytes: "connect", a zero byte, then the connect id
//     in 4 bytes, most significant first; sent to the listener's address.
//   accept reply, 8 zero bytes; sent from the accepted connection's own new
//     channel, whose address the connecting side then targets.
//   data, 5 to 16384 bytes: the sequence number in 4 bytes, least
//     significant first and never 0, then the message.
//   acknowledgement, 8 bytes: four zero bytes, then the first four bytes of
//     the data packet acknowledged.
// After the handshake, data and acknowledgements count only when they come
// from the address the connection's channel targets, and a connecting side
// takes the accept reply only from the host its request went to.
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

struct SendSlot {
    uint32_t seq;
    int acked;
    int last_sent;     // netlib_clock of the last transmission; 0 for a new message
    int length;        // payload length
    uint8_t* packet;   // the whole data packet, length + 4 bytes; null when free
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
};

// The settings of a driver's connections: its own, or the defaults.
const ConnSettings* reliable_settings_of(const NetDriver* driver);

// One resend pass and one receive pass: at most 10 packets, ending early
// once the next message in order has come in. Run by every message
// operation but a send with room in its window (see reliable_send).
void reliable_update(ReliableConn* rc, const ConnSettings* settings);

// The message operations of the layer's table.
int reliable_send(NetConn* conn, const void* bytes, int size);
int reliable_receive(NetConn* conn, void* buffer, int max);
int reliable_pending(NetConn* conn);
int reliable_discard(NetConn* conn);
int reliable_counts(NetConn* conn, int* waiting_in, int* unacked_out);

void reliable_read_conn_settings(NetDriver* driver, FILE* file, const char* section);

// The size of a queue from the configured number: the smallest power of two
// not below it, or 16 when the number is negative or above 2^30.
int reliable_queue_size(int number);
