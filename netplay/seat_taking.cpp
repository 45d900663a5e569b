// Taking seats during the game and refusing joiners when none is free.
#include "netplay/seat_taking.h"

#include "netplay/count_message.h"
#include "netplay/seat_sources.h"

#include <cstdio>

namespace {

PeerExchange& peer_of(NetGame& game, int p) { return game.peers[p - FIRST_REMOTE_PLAYER]; }

bool seat_free(const NetGame& game, int p) {
    const NetConn* conn = player_conn(game, p);
    if (conn == nullptr)
        return true;
    const PeerExchange& peer = game.peers[p - FIRST_REMOTE_PLAYER];
    return peer.silent.load() != 0 || conn->status != CONN_CONNECTED;
}

// Keeps `conn` until its last message is through; the oldest one waiting
// is closed at once when every place is taken.
void let_go(NetGame& game, NetConn* conn, int now) {
    ClosingConn* oldest = &game.closing[0];
    for (ClosingConn& c : game.closing) {
        if (c.conn == nullptr) {
            c = {conn, now + CLOSING_LINGER_MS};
            return;
        }
        if (c.until - oldest->until < 0)
            oldest = &c;
    }
    conn_close(oldest->conn);
    *oldest = {conn, now + CLOSING_LINGER_MS};
}

}  // namespace

int pick_seat(const NetGame& game, int count) {
    for (int p = FIRST_REMOTE_PLAYER; p <= count && p <= NET_MAX_PLAYERS; p++)
        if (seat_free(game, p))
            return p;
    return 0;
}

void seat_player(NetGame& game, int p, NetConn* conn, int count, int now) {
    if (NetConn* old = player_conn(game, p))
        conn_close(old);
    set_player_conn(game, p, conn);
    PeerExchange& peer = peer_of(game, p);
    reset_peer(peer, now);
    peer.seat_used = 1;
    (*game.players)[p - 1].active = 0;
    game.slots[p - 1].name[0] = '\0';
    chat_inbox_start(game.inbox, p, 0);
    chat_relay_forget_recipient(game.relay, p);
    uint8_t message[PLAYER_COUNT_MESSAGE_SIZE];
    put_player_count(message, count);
    conn_send(conn, message, sizeof message);
}

void refuse_seat(NetGame& game, NetConn* conn, int now) {
    const char* from = conn_peer_address(conn);
    std::snprintf(game.last_refused, sizeof game.last_refused, "%s", from ? from : "");
    game.refused_joins.fetch_add(1, std::memory_order_release);
    NetEvent event;
    event.kind = NET_EVENT_REFUSED;
    std::snprintf(event.text, sizeof event.text, "%s", game.last_refused);
    net_events_push(game.events, event);
    uint8_t message[CONTROL_HEADER_SIZE + 1];
    const int length = control_write(CONTROL_FULL, {}, message);
    conn_send(conn, message, length);
    let_go(game, conn, now);
}

namespace {

// One joiner: a second connection from a seated player's address and port
// is let go without a word (a flood of fresh connect ids, or a stray
// request); a host with SEATS_PER_HOST seats is told the game is full; the
// others take the lowest free seat. False for one let go without a word.
bool take_joiner(NetGame& game, NetConn* joiner, int count, int now) {
    NetConn* occupied[NET_MAX_PLAYERS];
    int n = 0;
    for (int p = FIRST_REMOTE_PLAYER; p <= count && p <= NET_MAX_PLAYERS; p++)
        if (!seat_free(game, p))
            occupied[n++] = player_conn(game, p);
    const int source = seat_source(occupied, n, conn_peer_address(joiner));
    if (source == SEAT_SOURCE_SAME_PORT) {
        conn_close(joiner);
        return false;
    }
    const int seat = source == SEAT_SOURCE_NEW ? pick_seat(game, count) : 0;
    if (seat != 0)
        seat_player(game, seat, joiner, count, now);
    else
        refuse_seat(game, joiner, now);
    return true;
}

}  // namespace

void take_joiners(NetGame& game, int count, int now) {
    if (game.listen_conn == nullptr)
        return;
    // One joiner seated or refused per tick, as players arrive; the ones
    // let go without a word cost nothing and do not hold the next one up.
    for (int k = 0; k < JOINERS_PER_TICK; k++) {
        NetConn* joiner = conn_accept(game.listen_conn);
        if (joiner == nullptr || take_joiner(game, joiner, count, now))
            return;
    }
}


void poll_closing(NetGame& game, int now) {
    for (ClosingConn& c : game.closing) {
        if (c.conn == nullptr)
            continue;
        int waiting = 0, unacked = 0;
        conn_pending(c.conn);  // takes in the acknowledgements
        const bool through = conn_counts(c.conn, &waiting, &unacked) == 0 && unacked == 0;
        if (through || now - c.until >= 0) {
            conn_close(c.conn);
            c = ClosingConn{};
        }
    }
}

void close_all_closing(NetGame& game) {
    for (ClosingConn& c : game.closing) {
        if (c.conn != nullptr)
            conn_close(c.conn);
        c = ClosingConn{};
    }
}
