// The network tick: server and client halves of the state exchange.
#include "netplay/network_tick.h"

#include "netplay/silence_rule.h"

#include <cstdio>

namespace {

// The tick lock, taken without waiting.
class TickLock {
public:
    explicit TickLock(std::atomic_flag& flag) : flag_(flag), held_(!flag.test_and_set(std::memory_order_acquire)) {}
    ~TickLock() {
        if (held_)
            flag_.clear(std::memory_order_release);
    }
    TickLock(const TickLock&) = delete;
    TickLock& operator=(const TickLock&) = delete;
    bool held() const { return held_; }

private:
    std::atomic_flag& flag_;
    bool held_;
};

PeerExchange& peer_of(NetGame& game, int p) { return game.peers[p - FIRST_REMOTE_PLAYER]; }
PlayerRecord& record_of(NetGame& game, int p) { return (*game.players)[p - 1]; }

// Takes the waiting message of a peer into game.in. Returns its length, 0
// when nothing waits, -1 when it was larger than `capacity` and has been
// thrown away so that what the peer sends next can come through.
int take_message(NetGame& game, NetConn* conn, PeerExchange& peer, int capacity) {
    const int waiting = conn_pending(conn);
    if (waiting <= 0)
        return 0;
    const int length = waiting <= capacity ? conn_receive(conn, game.in, capacity) : -1;
    if (length >= 0)
        return length;
    conn_discard(conn);
    peer.discarded.fetch_add(1, std::memory_order_relaxed);
    return -1;
}

// Sends `length` bytes of game.out; counts the result. True when taken.
bool send_message(NetGame& game, NetConn* conn, PeerExchange& peer, int length) {
    if (conn_send(conn, game.out, length) != 0) {
        peer.refused.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    peer.sent.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// The server's states for player p: its own block, then players 2 to
// count without p. Returns the length, 100 x (count - 1).
int build_states(NetGame& game, int p, int count) {
    state_block_put(game.out, record_of(game, 1));
    int blocks = 1;
    for (int q = FIRST_REMOTE_PLAYER; q <= count; q++) {
        if (q == p)
            continue;
        state_block_put(game.out + blocks * STATE_BLOCK_SIZE, record_of(game, q));
        blocks++;
    }
    return blocks * STATE_BLOCK_SIZE;
}

// Answers repeated connect requests of clients whose accept reply was lost
// (the library answers a repeat again and makes no connection); a new
// request gets a connection that is closed at once, so nobody joins late.
void answer_late_connects(NetGame& game) {
    if (!game.listen_conn)
        return;
    if (NetConn* late = conn_accept(game.listen_conn)) {
        const char* from = conn_peer_address(late);
        snprintf(game.last_refused, sizeof game.last_refused, "%s", from ? from : "");
        game.refused_joins.fetch_add(1, std::memory_order_release);
        conn_close(late);
    }
}

void serve(NetGame& game, int count) {
    const int now = netlib_clock();
    for (int p = FIRST_REMOTE_PLAYER; p <= count; p++) {
        NetConn* conn = player_conn(game, p);
        PeerExchange& peer = peer_of(game, p);
        if (!conn)
            continue;
        const int length = take_message(game, conn, peer, STATE_BLOCK_SIZE);
        if (length == 0)
            continue;
        peer.last_heard.store(now, std::memory_order_relaxed);
        // Any message is this client's answer, even one that cannot be
        // used, so that the ping-pong goes on.
        peer.state_sent = 0;
        if (length == STATE_BLOCK_SIZE) {
            state_block_apply(game.in, record_of(game, p));
            peer.rounds.fetch_add(1, std::memory_order_relaxed);
        }
    }
    apply_silence_rule(game, count, now);
    for (int p = FIRST_REMOTE_PLAYER; p <= count; p++) {
        NetConn* conn = player_conn(game, p);
        PeerExchange& peer = peer_of(game, p);
        if (!conn || peer.state_sent != 0)
            continue;
        // A refused send leaves the flag at 0: the next tick sends again.
        if (send_message(game, conn, peer, build_states(game, p, count)))
            peer.state_sent = 1;
    }
    answer_late_connects(game);
}

// The client's own state to the server; a refusal is owed to the next tick.
bool answer_server(NetGame& game, NetConn* conn, PeerExchange& server) {
    state_block_put(game.out, record_of(game, 1));
    server.answer_owed = send_message(game, conn, server, STATE_BLOCK_SIZE) ? 0 : 1;
    return server.answer_owed == 0;
}

void play_client(NetGame& game, int count) {
    NetConn* conn = player_conn(game, FIRST_REMOTE_PLAYER);
    PeerExchange& server = peer_of(game, FIRST_REMOTE_PLAYER);
    if (!conn)
        return;
    if (server.answer_owed != 0 && !answer_server(game, conn, server))
        return;
    const int length = take_message(game, conn, server, STATE_BLOCK_SIZE * (count - 1));
    if (length == 0)
        return;
    server.last_heard.store(netlib_clock(), std::memory_order_relaxed);
    // Block i belongs to player 2 + i; a block not held in full is left out.
    const int blocks = length > 0 ? length / STATE_BLOCK_SIZE : 0;
    for (int i = 0; i < blocks; i++)
        state_block_apply(game.in + i * STATE_BLOCK_SIZE, record_of(game, FIRST_REMOTE_PLAYER + i));
    if (blocks > 0)
        server.rounds.fetch_add(1, std::memory_order_relaxed);
    answer_server(game, conn, server);
}

}  // namespace

int net_game_tick(NetGame& game) {
    TickLock lock(game.tick_lock);
    if (!lock.held())
        return TICK_BUSY;
    // Read under the lock: ending a game clears the count and then waits
    // for the lock before it closes the connections.
    const int count = game.player_count.load(std::memory_order_acquire);
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS || !game.players)
        return TICK_NO_GAME;
    if (game.is_client == 1)
        play_client(game, count);
    else
        serve(game, count);
    return TICK_RAN;
}

void network_tick() { net_game_tick(net_game); }
