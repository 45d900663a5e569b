// Answering queries on the discovery port, within the reply limits.
#include "netplay/discovery_answer.h"

#include "net/netlib.h"

namespace {

// A difference below zero means the clock went back; the window then counts as over, so it cannot
// stay shut until the clock catches up.
bool window_over(int start, int now) { return now - start >= DISCOVERY_WINDOW_MS || now - start < 0; }

// The entry of `host`, or the one whose window is oldest, taken afresh.
DiscoverySource& source_of(DiscoveryAnswer& answer, uint32_t host, int now) {
    // Entries fill from the front and replies is 0 only in an unused one, so the first such entry
    // ends the search: no host can be stored behind it. When all are in use, the one with the
    // earliest window_start is replaced.
    DiscoverySource* oldest = &answer.sources[0];
    for (DiscoverySource& s : answer.sources) {
        if (s.replies > 0 && s.host == host)
            return s;
        if (s.replies == 0 || s.window_start - oldest->window_start < 0)
            oldest = &s;
        if (s.replies == 0)
            break;
    }
    *oldest = DiscoverySource{host, now, 0};
    return *oldest;
}

}  // namespace

int discovery_answer_open(DiscoveryAnswer& answer, int port) {
    answer = DiscoveryAnswer{};
    if (port < 1 || port > 65535)
        return NET_FAILED;
    return datagram_open(port, &answer.sock);
}

bool discovery_answer_is_open(const DiscoveryAnswer& answer) { return answer.sock.fd >= 0; }

void discovery_answer_close(DiscoveryAnswer& answer) {
    datagram_close(&answer.sock);
}

// The shared limit is tested before source_of, so a query refused by it neither takes nor replaces
// a source entry. Both counts go up only when the two limits allow the reply.
bool discovery_allow(DiscoveryAnswer& answer, uint32_t host, int now) {
    if (window_over(answer.window_start, now)) {
        answer.window_start = now;
        answer.replies_in_window = 0;
    }
    if (answer.replies_in_window >= DISCOVERY_REPLIES_PER_SECOND)
        return false;
    DiscoverySource& source = source_of(answer, host, now);
    if (window_over(source.window_start, now)) {
        // The count drops to 0 only for a moment: the increment below follows in the same call, so
        // source_of never finds a used entry that looks free.
        source.window_start = now;
        source.replies = 0;
    }
    if (source.replies >= DISCOVERY_REPLIES_PER_SOURCE) {
        return false;
    }
    // A source entry holds at least one reply while it is in use.
    source.replies++;
    answer.replies_in_window++;
    return true;
}

int discovery_answer_poll(DiscoveryAnswer& answer, const DiscoveryReply& about, int now) {
    if (!discovery_answer_is_open(answer))
        return 0;
    const int since = now - answer.last_look;
    // A negative `since` skips this early return, so a clock that went back does not hold up
    // reading.
    if (answer.looked && since >= 0 && since < DISCOVERY_LOOK_MS)
        return 0;
    answer.looked = true;
    answer.last_look = now;
    int sent = 0;
    // One byte more than a query: a longer datagram shows as longer.
    uint8_t in[DISCOVERY_QUERY_SIZE + 1];
    for (int i = 0; i < DISCOVERY_READS_PER_POLL; i++) {
        uint32_t host = 0;
        int port = 0;
        const int got = datagram_receive(answer.sock, in, sizeof in, &host, &port);
        if (got == DATAGRAM_NONE)
            break;
        uint32_t token = 0;
        // Port 0 cannot be answered, so such a datagram counts as malformed even when its bytes
        // are a query.
        if (!discovery_query_get(in, got, &token) || port == 0) {
            answer.malformed++;
            continue;
        }
        answer.queries++;
        // The reply is charged to the limits before it is sent, so a failed send uses up allowance
        // too, while `replies` and the result count only sends that succeeded.
        if (!discovery_allow(answer, host, now)) {
            answer.limited++;
            continue;
        }
        DiscoveryReply reply = about;
        reply.token = token;
        uint8_t out[DISCOVERY_REPLY_SIZE];
        discovery_reply_put(out, reply);
        if (datagram_send(answer.sock, out, sizeof out, host, port) == NET_OK) {
            answer.replies++;
            sent++;
        }
    }
    return sent;
}
