// The game's network game record and the operations that start and end an
// exchange safely while ticks run on another thread.
#include "netplay/net_game.h"

#include <thread>

NetGame net_game{.players = &player_records, .world = &world_model};
std::atomic<int16_t>& net_player_count = net_game.player_count;
int& is_client = net_game.is_client;
std::array<NetConn*, REMOTE_SLOT_COUNT>& player_conns = net_game.player_conns;
NetConn*& listen_conn = net_game.listen_conn;

namespace {

void reset_peers(NetGame& game, int now) {
    for (PeerExchange& peer : game.peers)
        reset_peer(peer, now);
}

// What names, chat, seats and the map kept for one game.
void reset_extras(NetGame& game) {
    game.own_number = 0;
    game.slots.fill(SlotView{});
    game.outbox = ChatOutbox{};
    chat_inbox_reset(game.inbox);
    chat_relay_reset(game.relay);
    game.map_in_length = -1;
    game.server_gone = 0;
}

}  // namespace

void reset_peer(PeerExchange& peer, int now) {
    peer.state_sent = 0;
    peer.answer_owed = 0;
    peer.last_heard = now;
    peer.silent = 0;
    peer.rounds = 0;
    peer.sent = 0;
    peer.refused = 0;
    peer.discarded = 0;
    peer.caps = 0;
    peer.map_owed = 0;
    peer.seat_used = 0;
    peer.quiet_told = 0;
}

void net_game_init(NetGame& game, PlayerTable* players) {
    game.player_count = 0;
    game.is_client = 0;
    game.player_conns.fill(nullptr);
    game.listen_conn = nullptr;
    game.players = players;
    game.tick_lock.clear();
    game.refused_joins = 0;
    game.last_refused[0] = '\0';
    reset_peers(game, 0);
    reset_extras(game);
    game.events = NetEventQueue{};
    game.map_out_length = 0;
    game.closing.fill(ClosingConn{});
    game.map_kept = false;
}

NetConn* player_conn(const NetGame& game, int p) {
    if (p < FIRST_REMOTE_PLAYER || p > NET_MAX_PLAYERS)
        return nullptr;
    return game.player_conns[p - FIRST_REMOTE_PLAYER];
}

int set_player_conn(NetGame& game, int p, NetConn* conn) {
    if (p < FIRST_REMOTE_PLAYER || p > NET_MAX_PLAYERS)
        return -1;
    game.player_conns[p - FIRST_REMOTE_PLAYER] = conn;
    return 0;
}

int start_exchange(NetGame& game, int count) {
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS)
        return -1;
    // The bookkeeping is the tick's: change it only while holding its lock.
    while (game.tick_lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    reset_peers(game, netlib_clock());
    reset_extras(game);
    game.player_count.store(static_cast<int16_t>(count), std::memory_order_release);
    game.tick_lock.clear(std::memory_order_release);
    return 0;
}

void stop_exchange(NetGame& game) {
    game.player_count.store(0, std::memory_order_release);
    // Once the lock is ours no tick runs, and none that starts later gets
    // past the count: the next game starts with clean bookkeeping even if
    // its count is simply stored.
    while (game.tick_lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    reset_peers(game, 0);
    game.tick_lock.clear(std::memory_order_release);
}

void wait_for_tick(NetGame& game) {
    lock_tick(game);
    unlock_tick(game);
}

void lock_tick(NetGame& game) {
    while (game.tick_lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void unlock_tick(NetGame& game) {
    game.tick_lock.clear(std::memory_order_release);
}
