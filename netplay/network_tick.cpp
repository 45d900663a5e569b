// The network tick: server and client halves of the state exchange.
#include "netplay/network_tick.h"

#include "netplay/game_discovery.h"
#include "netplay/net_presence.h"
#include "netplay/seat_taking.h"
#include "netplay/silence_rule.h"

#include <cstring>
#include <span>
#include <utility>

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

// Sends `length` bytes of `bytes`; counts the result. True when taken.
bool send_bytes(NetConn* conn, PeerExchange& peer, const uint8_t* bytes, int length) {
    if (conn_send(conn, bytes, length) != 0) {
        peer.refused.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    peer.sent.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool send_message(NetGame& game, NetConn* conn, PeerExchange& peer, int length) {
    return send_bytes(conn, peer, game.out, length);
}

// The chat cursors a states message moves on once it was taken.
struct ChatCommits {
    int count = 0;
    std::array<std::pair<int, ChatCursor>, PLAYER_COUNT> moves{};
};

// The extension record of the block about `source` in a message to
// `recipient`, its chat line picked from the relay.
void put_relayed_extension(NetGame& game, uint8_t* block, int source, int recipient, ChatCommits& commits) {
    PlayerExtension ext;
    // A seat not heard from yet: the record without a player, so that
    // nobody announces it before its name is known.
    if (source != 1 && peer_of(game, source).rounds.load(std::memory_order_relaxed) == 0) {
        ext.receiver = static_cast<int16_t>(recipient);
        extension_put(block, ext);
        return;
    }
    ext.caps = source == 1 ? game.own_caps : 0;
    ext.player = static_cast<int16_t>(source);
    ext.receiver = static_cast<int16_t>(recipient);
    filter_text(source == 1 ? game.own_name : game.slots[source - 1].name, ext.name);
    const ChatPick pick = chat_relay_pick(game.relay, recipient, source);
    ext.chat_seq = pick.seq;
    filter_text(pick.text, ext.chat);
    commits.moves[commits.count++] = {source, pick.next};
    extension_put(block, ext);
}

// The server's states for player p: its own block, then players 2 to
// count without p. Returns the length, 100 x (count - 1). A client that
// announced the extension gets names and chat in every block; any other
// gets the plain blocks.
int build_states(NetGame& game, int p, int count, bool extended, ChatCommits& commits) {
    state_block_put(game.out, record_of(game, 1));
    if (extended)
        put_relayed_extension(game, game.out, 1, p, commits);
    int blocks = 1;
    for (int q = FIRST_REMOTE_PLAYER; q <= count; q++) {
        if (q == p)
            continue;
        uint8_t* block = game.out + blocks * STATE_BLOCK_SIZE;
        state_block_put(block, record_of(game, q));
        if (extended)
            put_relayed_extension(game, block, q, p, commits);
        blocks++;
    }
    return blocks * STATE_BLOCK_SIZE;
}

// What a client's block says beyond its state: its name, its chat line and
// what it takes. A plain block (no magic) clears all of it.
void take_client_extension(NetGame& game, int p, PeerExchange& peer, int now) {
    PlayerExtension ext;
    SlotView& slot = game.slots[p - 1];
    slot.number = static_cast<int16_t>(p);
    if (!extension_get(game.in, ext)) {
        peer.caps = 0;
        peer.map_owed = 0;
        slot.name[0] = '\0';
        return;
    }
    // The first announcement of the map capability brings the current map.
    if ((ext.caps & EXT_CAN_MAP) != 0 && (peer.caps & EXT_CAN_MAP) == 0 && game.map_out_length > 0)
        peer.map_owed = 1;
    peer.caps = ext.caps | EXT_ANNOUNCED;
    filter_text(ext.name, slot.name);
    if (chat_inbox_take(game.inbox, p, ext.chat_seq)) {
        chat_relay_add(game.relay, p, ext.chat);
        tell_chat(game, p, slot.name, ext.chat);
    }
    (void)now;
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
            take_client_extension(game, p, peer, now);
            peer.rounds.fetch_add(1, std::memory_order_relaxed);
        }
    }
    apply_silence_rule(game, count, now);
    for (int p = FIRST_REMOTE_PLAYER; p <= count; p++) {
        const bool here = player_conn(game, p) != nullptr && peer_of(game, p).rounds.load() > 0 &&
                          record_of(game, p).active.load() == 1;
        note_presence(game, p, p, here, now);
    }
    for (int p = FIRST_REMOTE_PLAYER; p <= count; p++) {
        NetConn* conn = player_conn(game, p);
        PeerExchange& peer = peer_of(game, p);
        if (!conn)
            continue;
        if (peer.map_owed != 0 && game.map_out_length > 0 &&
            send_bytes(conn, peer, game.map_out, game.map_out_length))
            peer.map_owed = 0;
        if (peer.state_sent != 0)
            continue;
        ChatCommits commits;
        const bool extended = (peer.caps & EXT_ANNOUNCED) != 0;
        // A refused send leaves the flag at 0: the next tick sends again.
        if (send_message(game, conn, peer, build_states(game, p, count, extended, commits))) {
            peer.state_sent = 1;
            for (int i = 0; i < commits.count; i++)
                chat_relay_commit(game.relay, p, commits.moves[i].first, commits.moves[i].second);
        }
    }
    take_joiners(game, count, now);
    poll_closing(game, now);
    net_game_answer_searches(game, now);
}

// The client's own state to the server, with its name and chat line; a
// refusal is owed to the next tick.
bool answer_server(NetGame& game, NetConn* conn, PeerExchange& server) {
    state_block_put(game.out, record_of(game, 1));
    PlayerExtension ext;
    ext.caps = game.own_caps;
    ext.player = game.own_number;
    filter_text(game.own_name, ext.name);
    const ChatLine& line = chat_outbox_next(game.outbox);
    ext.chat_seq = line.seq;
    filter_text(line.text, ext.chat);
    extension_put(game.out, ext);
    server.answer_owed = send_message(game, conn, server, STATE_BLOCK_SIZE) ? 0 : 1;
    if (server.answer_owed == 0)
        chat_outbox_sent(game.outbox);
    return server.answer_owed == 0;
}

// Names, chat and presence of the block of this program's player `local`.
void take_server_extension(NetGame& game, int i, int local, PeerExchange& server, int now) {
    PlayerExtension ext;
    SlotView& slot = game.slots[local - 1];
    if (!extension_get(game.in + i * STATE_BLOCK_SIZE, ext)) {
        slot.number = 0;
        slot.name[0] = '\0';
        return;
    }
    if (i == 0) {
        server.caps = ext.caps | EXT_ANNOUNCED;
        if (ext.receiver >= FIRST_REMOTE_PLAYER && ext.receiver <= NET_MAX_PLAYERS)
            game.own_number = ext.receiver;
    }
    const int number = ext.player >= 1 && ext.player <= NET_MAX_PLAYERS ? ext.player : 0;
    if (number != slot.number && slot.number != 0)
        slot.present = -1;  // another player's block in this slot: a start
    slot.number = static_cast<int16_t>(number);
    filter_text(ext.name, slot.name);
    if (number != 0 && chat_inbox_take(game.inbox, number, ext.chat_seq))
        tell_chat(game, number, slot.name, ext.chat);
    if (number != 0)
        note_presence(game, local, number, record_of(game, local).active.load() == 1, now);
}

// A control message from the server: the host's map, or the game's end.
void take_control(NetGame& game, int length) {
    ControlMessage message;
    if (!control_read(std::span<const uint8_t>(game.in, length), message)) {
        // Damaged: nothing changes; said once in the console.
        NetEvent event;
        event.kind = NET_EVENT_MAP;
        event.value = length;
        event.result = MAP_MESSAGE_DAMAGED;
        net_events_push(game.events, event);
        return;
    }
    if (message.kind == CONTROL_MAP) {
        memcpy(game.map_in, message.payload.data(), message.payload.size());
        game.map_in_length = static_cast<int>(message.payload.size());
        NetEvent event;
        event.kind = NET_EVENT_MAP;
        event.value = length;
        event.result = MAP_MESSAGE_WAITING;
        net_events_push(game.events, event);
    } else if (message.kind == CONTROL_GAME_END) {
        tell_server_gone(game, SERVER_GONE_ENDED);
    }
}

// How long the server has been quiet, told once at SERVER_QUIET_MS and
// once more, as gone, at SERVER_GONE_MS.
void watch_server(NetGame& game, PeerExchange& server, int now) {
    const uint32_t quiet = static_cast<uint32_t>(now) - static_cast<uint32_t>(server.last_heard.load());
    if (quiet <= static_cast<uint32_t>(SERVER_QUIET_MS)) {
        server.quiet_told = 0;
        return;
    }
    if (server.quiet_told == 0) {
        server.quiet_told = 1;
        NetEvent event;
        event.kind = NET_EVENT_SERVER_QUIET;
        event.value = SERVER_QUIET_MS / 1000;
        net_events_push(game.events, event);
    }
    if (quiet > static_cast<uint32_t>(SERVER_GONE_MS))
        tell_server_gone(game, SERVER_GONE_SILENT);
}

// At most this many messages are taken per tick: control messages are
// taken on the way to the states behind them.
constexpr int CLIENT_TAKES_PER_TICK = 4;

void play_client(NetGame& game, int count) {
    NetConn* conn = player_conn(game, FIRST_REMOTE_PLAYER);
    PeerExchange& server = peer_of(game, FIRST_REMOTE_PLAYER);
    if (!conn)
        return;
    const int now = netlib_clock();
    if (server.answer_owed != 0 && !answer_server(game, conn, server))
        return;
    for (int take = 0; take < CLIENT_TAKES_PER_TICK; take++) {
        const int length = take_message(game, conn, server, static_cast<int>(sizeof game.in));
        if (length == 0)
            break;
        server.last_heard.store(now, std::memory_order_relaxed);
        if (length > 0 && looks_like_control(std::span<const uint8_t>(game.in, length))) {
            take_control(game, length);
            continue;
        }
        // Block i belongs to player 2 + i; a block not held in full, or a
        // message longer than the states of this game, is left out.
        const int blocks = length > 0 && length <= STATE_BLOCK_SIZE * (count - 1) ? length / STATE_BLOCK_SIZE : 0;
        if (length > STATE_BLOCK_SIZE * (count - 1))
            server.discarded.fetch_add(1, std::memory_order_relaxed);
        for (int i = 0; i < blocks; i++)
            state_block_apply(game.in + i * STATE_BLOCK_SIZE, record_of(game, FIRST_REMOTE_PLAYER + i));
        for (int i = 0; i < blocks; i++)
            take_server_extension(game, i, FIRST_REMOTE_PLAYER + i, server, now);
        if (blocks > 0)
            server.rounds.fetch_add(1, std::memory_order_relaxed);
        answer_server(game, conn, server);
        break;
    }
    watch_server(game, server, now);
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
