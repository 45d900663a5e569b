// The reliable layer's messages: queueing, resending, taking in data and
// acknowledgement packets (see internal/reliable.h), acknowledging and handing out
// in order.
#include "net/internal/reliable.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Sends a slot's packet (`copies` times, back to back) and notes the
// transmission; every copy after the first counts as a resend.
void transmit(ReliableConn* rc, SendSlot& slot, int now, int copies) {
    for (int c = 0; c < copies; c++)
        channel_send(rc->channel, slot.packet, slot.length + 4);
    rc->resends += copies - 1;
    if (slot.transmissions > 0)
        rc->resends++;
    else
        slot.first_sent = now;
    slot.transmissions++;
    slot.last_sent = now;
    slot.sent_order = ++rc->transmissions;
    slot.later_acks = 0;
}

// An acknowledgement of `acked`, a message sent once, shows that every older
// message still outstanding whose last transmission went out before it was
// probably lost. Two such acknowledgements send it again at once: one alone
// may be a packet overtaken on the way.
void resend_early(ReliableConn* rc, const SendSlot& acked, int now, const ConnSettings* settings) {
    const uint32_t mask = rc->out_size - 1;
    for (uint32_t s = rc->send_base; s != acked.seq; s++) {
        SendSlot& older = rc->send_queue[s & mask];
        if (!older.packet || older.acked || older.transmissions == 0 ||
            static_cast<int32_t>(acked.sent_order - older.sent_order) <= 0)
            continue;
        if (++older.later_acks >= EARLY_RESEND_ACKS) {
            resend_timing_loss_sample(rc, true);
            transmit(rc, older, now, transmission_copies(rc, now, settings));
        }
    }
}

// Marks the slot only when it holds exactly message a; releases everything
// consecutively acknowledged once send_base itself is. Only a message sent
// once measures the round trip: for a resent one the acknowledgement may
// answer any of its transmissions.
void take_acknowledgement(ReliableConn* rc, uint32_t a, int now, const ConnSettings* settings) {
    const uint32_t mask = rc->out_size - 1;
    if (a >= rc->send_base && a < rc->send_next) {
        SendSlot& slot = rc->send_queue[a & mask];
        if (slot.packet && slot.seq == a && !slot.acked) {
            slot.acked = 1;
            rc->flight_bytes -= slot.length + 4;
            rc->last_ack_at = now;
            const long long since_last = static_cast<long long>(now) - slot.last_sent;
            if (slot.transmissions == 1) {
                resend_timing_sample(rc, static_cast<int>(since_last));
                resend_timing_read_sample(rc, slot, since_last);
                resend_timing_loss_sample(rc, false);
                if (settings->adaptive_resend)
                    resend_early(rc, slot, now, settings);
            } else {
                if (rc->unmeasured < SMALL_FLIGHT_UNMEASURED_MAX)
                    rc->unmeasured++;
                if (!resend_timing_first_resent(rc, static_cast<long long>(now) - slot.first_sent, settings) &&
                    settings->adaptive_resend)
                    resend_timing_resent_acknowledged(rc, since_last, settings);
            }
        }
    }
    if (a != rc->send_base)
        return;
    uint32_t index = a & mask;
    for (uint32_t k = 0; k < rc->out_size; k++) {
        SendSlot& slot = rc->send_queue[index];
        if (!slot.acked || !slot.packet)
            break;
        rc->send_base++;
        free(slot.packet);
        slot.packet = nullptr;
        slot.acked = 0;
        index = (index + 1) & mask;
    }
}

// Stores a message inside the receive window once and acknowledges it, and
// acknowledges again what was stored or handed out before.
void take_data(ReliableConn* rc, uint32_t s, const uint8_t* packet, int size) {
    if (size == 4)
        return;
    if (static_cast<uint64_t>(s) >= static_cast<uint64_t>(rc->recv_next) + rc->in_size)
        return;
    if (s >= rc->recv_next) {
        RecvSlot& slot = rc->recv_queue[s & (rc->in_size - 1)];
        if (!slot.data) {
            slot.data = static_cast<uint8_t*>(malloc(size - 4));
            if (!slot.data)
                return;  // comes again later
            memcpy(slot.data, packet + 4, size - 4);
            slot.length = size - 4;
        }
    }
    uint8_t ack[8] = {0, 0, 0, 0, packet[0], packet[1], packet[2], packet[3]};
    channel_send(rc->channel, ack, sizeof ack);
}

RecvSlot* next_message(ReliableConn* rc) {
    RecvSlot* slot = &rc->recv_queue[rc->recv_next & (rc->in_size - 1)];
    return slot->data ? slot : nullptr;
}

void release_message(ReliableConn* rc, RecvSlot* slot) {
    free(slot->data);
    slot->data = nullptr;
    rc->recv_next++;
}

bool window_full(const ReliableConn* rc) {
    return static_cast<uint64_t>(rc->send_next) >= static_cast<uint64_t>(rc->send_base) + rc->out_size;
}

void update(NetConn* conn, ReliableConn* rc) { reliable_update(rc, reliable_settings_of(conn->driver)); }

// The next message in order, taking in packets first only when none waits
// yet. A receiver that drains its queue so never holds more than the
// packets of one update: the peer's window may run 16 ahead of what was
// acknowledged, and anything beyond the receive window would be dropped
// until resent a resend rate later.
RecvSlot* next_message_updated(NetConn* conn, ReliableConn* rc) {
    RecvSlot* slot = next_message(rc);
    if (slot)
        return slot;
    update(conn, rc);
    return next_message(rc);
}

// The wait of every sent message at `now` that small flights impose, or -1
// where each message keeps its own.
int flight_wait(const ReliableConn* rc, int now, const ConnSettings* settings) {
    return small_flight(rc, now, settings) ? small_flight_wait(rc, settings) : -1;
}

// The wait after a sent message's last transmission: resend_rate with fixed
// timing, the small-flight wait when one is given, its own adaptive timeout
// otherwise.
int wait_of(const SendSlot& slot, int small_wait, const ConnSettings* settings) {
    return !settings->adaptive_resend ? settings->resend_rate : small_wait >= 0 ? small_wait : slot.wait;
}

// A message that never went out is due at once; a sent one once more than
// its wait has passed since its last transmission.
bool due(const SendSlot& slot, int now, int small_wait, const ConnSettings* settings) {
    if (!slot.packet || slot.acked)
        return false;
    if (slot.transmissions == 0)
        return true;
    return static_cast<long long>(now) - slot.last_sent > wait_of(slot, small_wait, settings);
}

// Sends every message that is due, first transmissions included; nothing
// to a peer silent for peer_timeout.
void resend_pass(ReliableConn* rc, int now, const ConnSettings* settings) {
    if (peer_timed_out(rc, now, settings))
        return;
    const int small_wait = flight_wait(rc, now, settings);
    const int copies = transmission_copies(rc, now, settings);
    for (uint32_t i = 0; i < rc->out_size; i++) {
        SendSlot& slot = rc->send_queue[i];
        if (!due(slot, now, small_wait, settings))
            continue;
        if (slot.transmissions == 0) {
            slot.wait = resend_timeout(rc, settings);
        } else {
            resend_timing_loss_sample(rc, true);
            if (settings->adaptive_resend)
                resend_timing_timed_out(rc, slot, settings);
        }
        transmit(rc, slot, now, copies);
    }
}

// Takes in at most 10 packets from the peer, ending early once the next
// message in order has come in: the caller gets it without another read,
// and what else waits comes in with the next update. Packets from anyone
// else are read and dropped, up to a larger bound, so that they do not
// count against the peer's.
// `now` is read before the pass; it matters only to acknowledgements, which
// find a message only when one was outstanding and the clock was read.
void receive_packets(ReliableConn* rc, int now, const ConnSettings* settings) {
    // Room for any UDP datagram, so that the driver never refuses one as too
    // long and a failed read always means that nothing waits; packets longer
    // than the layer's largest are dropped below.
    uint8_t packet[65536];
    char sender[NET_ADDRESS_SIZE];
    int foreign = 0;
    int k = 0;
    while (k < RELIABLE_RECEIVES_PER_UPDATE) {
        sender[0] = '\0';
        const int n = channel_receive(rc->channel, packet, sizeof packet, sender);
        if (n < 0)
            break;
        sender[NET_ADDRESS_SIZE - 1] = '\0';
        // An empty datagram carries nothing of this layer's, whoever sent it:
        // it is dropped like a stranger's, so a stream of them cannot end the pass.
        if (n == 0 || strcmp(sender, rc->channel->target_address) != 0) {
            if (++foreign > RELIABLE_FOREIGN_PER_UPDATE)
                break;
            continue;
        }
        k++;
        if (!rc->heard_from_peer.load(std::memory_order_relaxed))
            rc->heard_from_peer.store(true, std::memory_order_relaxed);
        if (n < 4 || n > RELIABLE_PACKET_MAX)
            continue;
        const uint32_t first = read_le32(packet);
        if (first != 0) {
            take_data(rc, first, packet, n);
            if (rc->recv_queue[rc->recv_next & (rc->in_size - 1)].data)
                break;
        } else if (n == 8) {
            take_acknowledgement(rc, read_le32(packet + 4), now, settings);
        }
    }
    if (k > 0 && settings->peer_timeout > 0) {
        rc->last_heard = now != 0 ? now : netlib_clock();
        rc->peer_timed_out = false;
    }
}

// One look at the channel: the packets waiting, unless conn_poll found none.
void receive_pass(ReliableConn* rc, int now, const ConnSettings* settings) {
    if (rc->quiet)
        rc->quiet = false;
    else
        receive_packets(rc, now, settings);
    rc->woken = false;
}

}  // namespace

bool peer_timed_out(ReliableConn* rc, int now, const ConnSettings* settings) {
    if (settings->peer_timeout <= 0)
        return false;
    // Unsigned difference: right across a wrap of the clock.
    const uint32_t quiet = static_cast<uint32_t>(now) - static_cast<uint32_t>(rc->last_heard);
    rc->peer_timed_out = quiet >= static_cast<uint32_t>(settings->peer_timeout) * 1000u;
    return rc->peer_timed_out;
}

bool reliable_next_due(const ReliableConn* rc, int now, const ConnSettings* settings, long long* due_at) {
    // A connection that stopped sending wakes nobody until its peer is heard.
    if (rc->pending || rc->send_base == rc->send_next || rc->peer_timed_out)
        return false;
    const int small_wait = flight_wait(rc, now, settings);
    bool any = false;
    for (uint32_t i = 0; i < rc->out_size; i++) {
        const SendSlot& slot = rc->send_queue[i];
        if (!slot.packet || slot.acked)
            continue;
        // Due once more than the wait has passed: at the reading after it.
        const long long at = slot.transmissions == 0
                                 ? now
                                 : static_cast<long long>(slot.last_sent) + 1 + wait_of(slot, small_wait, settings);
        if (!any || at < *due_at)
            *due_at = at;
        any = true;
    }
    return any;
}

void reliable_update(ReliableConn* rc, const ConnSettings* settings) {
    if (rc->pending)
        return;  // a listener's channel carries connect requests only
    // With nothing outstanding the resend pass has nothing to look at and
    // no acknowledgement can be timed.
    const bool outstanding = rc->send_base != rc->send_next;
    const int now = outstanding ? netlib_clock() : 0;
    if (outstanding)
        resend_timing_look(rc, now);
    if (settings->adaptive_resend) {
        // Waits close to the round trip: what has arrived is taken in before
        // anything counts as due, or an acknowledgement waiting in the
        // channel would cost a needless resend and its measurement.
        receive_pass(rc, now, settings);
        if (outstanding)
            resend_pass(rc, now, settings);
        return;
    }
    if (outstanding)
        resend_pass(rc, now, settings);
    receive_pass(rc, now, settings);
}

int reliable_send(NetConn* conn, const void* bytes, int size) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc || rc->pending || !bytes || size < 1 || size > RELIABLE_MESSAGE_MAX)
        return NET_FAILED;
    // Sequence numbers never wrap: 0 would read as an acknowledgement.
    if (rc->send_next == 0)
        return NET_FAILED;
    // A full window first takes in what has arrived, which may release room.
    if (window_full(rc)) {
        update(conn, rc);
        if (window_full(rc))
            return NET_FAILED;
    }
    SendSlot& slot = rc->send_queue[rc->send_next & (rc->out_size - 1)];
    auto* packet = static_cast<uint8_t*>(malloc(size + 4));
    if (!packet)
        return NET_FAILED;
    const uint32_t seq = rc->send_next;
    packet[0] = static_cast<uint8_t>(seq);
    packet[1] = static_cast<uint8_t>(seq >> 8);
    packet[2] = static_cast<uint8_t>(seq >> 16);
    packet[3] = static_cast<uint8_t>(seq >> 24);
    memcpy(packet + 4, bytes, size);
    slot = SendSlot{seq, 0, 0, size, packet, 0, 0, 0, 0, 0};
    const bool idle = rc->send_base == rc->send_next;
    rc->send_next++;
    rc->flight_bytes += size + 4;
    // The new message goes out at once by itself, with no read of the
    // channel, unless earlier ones are due again: then what has arrived is
    // taken in first, so that messages acknowledged meanwhile are not resent.
    const ConnSettings* settings = reliable_settings_of(conn->driver);
    const int now = netlib_clock();
    // A peer owes nothing while nothing is outstanding: its silence counts
    // from the first message it is to acknowledge, so that a connection
    // left idle (a server gathering its players) still sends.
    if (idle)
        rc->last_heard = now;
    const int small_wait = flight_wait(rc, now, settings);
    bool others_due = false;
    for (uint32_t i = 0; i < rc->out_size && !others_due; i++)
        others_due = &rc->send_queue[i] != &slot && due(rc->send_queue[i], now, small_wait, settings);
    if (others_due) {
        resend_timing_look(rc, now);
        receive_pass(rc, now, settings);
        resend_pass(rc, now, settings);
    } else if (!peer_timed_out(rc, now, settings)) {
        slot.wait = resend_timeout(rc, settings);
        transmit(rc, slot, now, transmission_copies(rc, now, settings));
    }
    return NET_OK;
}

int reliable_receive(NetConn* conn, void* buffer, int max) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return NET_FAILED;
    RecvSlot* slot = next_message_updated(conn, rc);
    if (!slot)
        return MESSAGE_NONE;
    if (slot->length > max) {
        if (max > 0)
            memcpy(buffer, slot->data, max);
        return MESSAGE_TOO_LONG;
    }
    memcpy(buffer, slot->data, slot->length);
    const int length = slot->length;
    release_message(rc, slot);
    return length;
}

int reliable_pending(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return MESSAGE_NONE;
    RecvSlot* slot = next_message_updated(conn, rc);
    return slot ? slot->length : MESSAGE_NONE;
}

int reliable_discard(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return MESSAGE_NONE;
    RecvSlot* slot = next_message_updated(conn, rc);
    if (!slot)
        return MESSAGE_NONE;
    release_message(rc, slot);
    return MESSAGE_DISCARDED;
}

int reliable_counts(NetConn* conn, int* waiting_in, int* unacked_out) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return NET_OK;
    update(conn, rc);
    if (waiting_in) {
        int waiting = 0;
        for (uint32_t i = 0; i < rc->in_size; i++)
            waiting += rc->recv_queue[i].data != nullptr;
        *waiting_in = waiting;
    }
    if (unacked_out)
        *unacked_out = static_cast<int>(rc->send_next - rc->send_base);
    return NET_OK;
}

int reliable_stats(NetConn* conn, ConnStats* stats) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc || !stats)
        return NET_FAILED;
    const bool measured = rc->rtt_samples > 0;
    stats->rtt_ms = measured ? (rc->srtt8 + 4) / 8 : -1;
    stats->rtt_deviation_ms = measured ? (rc->rttvar8 + 4) / 8 : -1;
    // At the latest look: the small-flight wait while that rule held then.
    const ConnSettings* settings = reliable_settings_of(conn->driver);
    stats->resend_timeout_ms = rc->looked && small_flight(rc, rc->last_look, settings) ? small_flight_wait(rc, settings)
                                                                                       : resend_timeout(rc, settings);
    stats->resends = rc->resends;
    stats->messages_out = rc->send_next - 1;
    stats->messages_in = rc->recv_next - 1;
    stats->unacknowledged = static_cast<int32_t>(rc->send_next - rc->send_base);
    stats->reply_from_other_host = rc->reply_from_other_host ? 1 : 0;
    stats->peer_timed_out = rc->peer_timed_out ? 1 : 0;
    return NET_OK;
}
