// A server's side of the search for games: a socket on the discovery port
// that answers each query with what the game says about itself. Polled from
// the work that already runs (the tick, the gathering's waits): it has no
// thread and no wait of its own.
//
// No amplification: a reply is smaller than its query, a malformed query
// gets nothing, each source host gets at most DISCOVERY_REPLIES_PER_SOURCE
// replies per second and all sources together DISCOVERY_REPLIES_PER_SECOND.
#pragma once

#include "net/datagram_socket.h"
#include "netplay/discovery_message.h"

#include <cstdint>

constexpr int DISCOVERY_REPLIES_PER_SOURCE = 4;
constexpr int DISCOVERY_REPLIES_PER_SECOND = 64;
constexpr int DISCOVERY_SOURCES = 32;        // source hosts kept for their count
constexpr int DISCOVERY_READS_PER_POLL = 16;  // datagrams taken by one poll at most
constexpr int DISCOVERY_WINDOW_MS = 1000;
// The socket is read at most once in this many milliseconds: a server's
// tick runs for every packet that comes in, hundreds of times a second,
// and each read of an empty socket is a system call; a search can wait a
// tick for its answer.
constexpr int DISCOVERY_LOOK_MS = 10;

struct DiscoverySource {
    uint32_t host = 0;
    int window_start = 0;  // netlib_clock
    int replies = 0;       // in the window that began at window_start
};

struct DiscoveryAnswer {
    DatagramSocket sock{};
    DiscoverySource sources[DISCOVERY_SOURCES]{};
    int window_start = 0;
    int replies_in_window = 0;
    // Counted since it opened.
    uint32_t queries = 0;    // well-formed queries
    uint32_t malformed = 0;  // datagrams that were no query
    uint32_t limited = 0;    // queries left without a reply by the limits
    uint32_t replies = 0;
    bool looked = false;  // whether the socket was read since it opened
    int last_look = 0;    // netlib_clock of that read
};

// Opens the socket on `port` of every local address (shared with other
// programs of this machine). NET_OK, or NET_FAILED with the answer closed.
int discovery_answer_open(DiscoveryAnswer& answer, int port);
bool discovery_answer_is_open(const DiscoveryAnswer& answer);
void discovery_answer_close(DiscoveryAnswer& answer);

// Takes up to DISCOVERY_READS_PER_POLL waiting datagrams and answers each
// query the limits allow with `about` (its token replaced by the query's).
// Within DISCOVERY_LOOK_MS of the last read it reads nothing (a clock that
// went back reads at once). `now` is netlib_clock. Gives the replies sent.
int discovery_answer_poll(DiscoveryAnswer& answer, const DiscoveryReply& about, int now);

// Whether a reply to `host` fits the limits at `now`; counts it when it does.
bool discovery_allow(DiscoveryAnswer& answer, uint32_t host, int now);
