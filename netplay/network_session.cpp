// Hosting and joining, the remote players' start values, and the orderly
// end of a network game.
#include "netplay/network_session.h"

#include "netplay/game_discovery.h"
#include "netplay/net_game_front.h"
#include "netplay/seat_taking.h"
#include "world/start_values.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Starts a network game as server or client and takes it apart again, with all state kept in the
// NetGame passed in. Hosting and joining first fill the connection slots, then begin_network_game
// makes the remote records active, starts the exchange and announces name and map;
// open_network_game starts the exchange with free seats instead. A failed start closes nothing
// here, so leave_network_game has to follow it. Leaving stops the ticks before it touches
// connections or records.
void close_slot(NetConn*& slot) {
    if (slot != nullptr)
        conn_close(slot);
    slot = nullptr;
}

// The blocks carry the name typed for player 1; a server hands out its map.
void announce(NetGame& game) {
    // Reads player 1's record, so game.players must be set; both callers refuse a null table
    // before they get here.
    net_game_set_name(game, (*game.players)[0].name);
    if (game.is_client == 0)
        net_game_share_map(game);
}

// A server's last word to every client that takes it; no tick runs.
void tell_game_ended(NetGame& game) {
    uint8_t message[CONTROL_HEADER_SIZE + 1];
    const int length = control_write(CONTROL_GAME_END, {}, message);
    bool any = false;
    for (int p = FIRST_REMOTE_PLAYER; p <= NET_MAX_PLAYERS; p++) {
        NetConn* conn = player_conn(game, p);
        // conn_send stands left of the ||, so it runs for each client that takes the message, even
        // once any is true. If no send succeeds, the wait below is skipped.
        if (conn != nullptr && (game.peers[p - FIRST_REMOTE_PLAYER].caps & EXT_CAN_GAME_END) != 0)
            any = conn_send(conn, message, length) == 0 || any;
    }
    const int until = netlib_clock() + GAME_END_LINGER_MS;
    while (any && netlib_clock() - until < 0) {
        any = false;
        for (int p = FIRST_REMOTE_PLAYER; p <= NET_MAX_PLAYERS; p++) {
            NetConn* conn = player_conn(game, p);
            if (conn == nullptr || (game.peers[p - FIRST_REMOTE_PLAYER].caps & EXT_CAN_GAME_END) == 0)
                continue;
            int waiting = 0, unacked = 0;
            conn_pending(conn);  // takes in the acknowledgements
            // A connection whose counts cannot be read is treated as finished, so a broken client
            // does not hold up the others. One unacknowledged message elsewhere keeps the loop
            // going until the deadline.
            if (conn_counts(conn, &waiting, &unacked) == 0 && unacked > 0)
                any = true;
        }
        if (any)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

void activate_remote_players(PlayerTable& players, int count) {
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS)
        return;
    // Player p has record p - 1: a count of 3 starts records 1 and 2 and leaves record 0, this
    // program's own player, alone.
    for (int p = FIRST_REMOTE_PLAYER; p <= count; p++)
        put_at_start(players[p - 1], 1);
}

int host_network_game(int driver_id, int count, NetGame& game, const SetupHooks& hooks) {
    game.is_client = 0;
    game.gathering_count = count;
    // Searches are answered while the clients gather, before any tick runs.
    const GatherWatch watch{[](void* context) {
                                // The lambda captures nothing, so it converts to the plain
                                // function pointer in GatherWatch; the game travels through the
                                // context pointer instead.
                                NetGame& gathering = *static_cast<NetGame*>(context);
                                net_game_answer_searches(gathering, netlib_clock());
                            },
                            &game};
    int result = gather_clients_watched(driver_id, count, game.player_conns.data(), game.listen_conn, hooks, watch);
    if (result == SETUP_OK && begin_network_game(game, count) != 0)
        result = SETUP_BAD_COUNT;
    return result;
}

int open_network_game(int driver_id, int count, NetGame& game, const SetupHooks& hooks) {
    game.is_client = 0;
    // Checked before the listener opens, so a refused count leaves no connection behind.
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS || game.players == nullptr)
        return SETUP_BAD_COUNT;
    const int opened = open_listener(driver_id, game.listen_conn, hooks);
    if (opened != SETUP_OK)
        return opened;
    // Every seat waits for its player: nobody is drawn before joining.
    for (int p = FIRST_REMOTE_PLAYER; p <= NET_MAX_PLAYERS; p++)
        put_at_start((*game.players)[p - 1], 0);
    if (start_exchange(game, count) != 0)
        return SETUP_BAD_COUNT;
    announce(game);
    return SETUP_OK;
}

int join_network_game(int driver_id, const char* address, NetGame& game, const SetupHooks& hooks) {
    game.is_client = 1;
    int count = 0;
    int result = join_server(driver_id, address, game.player_conns[0], &count, hooks);
    // Before the exchange starts, so that no tick pushes at the same time.
    ConnStats stats{};
    // The order of the tests matters: the slot is looked at after a successful join, and stats is
    // read after conn_stats has filled it.
    if (result == SETUP_OK && conn_stats(game.player_conns[0], &stats) == NET_OK && stats.reply_from_other_host == 1) {
        NetEvent event;
        event.kind = NET_EVENT_OTHER_ADDRESS;
        const char* from = conn_peer_address(game.player_conns[0]);
        std::snprintf(event.text, sizeof event.text, "%s", from ? from : "");
        net_events_push(game.events, event);
    }
    if (result == SETUP_OK && begin_network_game(game, count) != 0)
        result = SETUP_BAD_COUNT;
    return result;
}

int begin_network_game(NetGame& game, int count) {
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS || game.players == nullptr)
        return -1;
    activate_remote_players(*game.players, count);
    if (start_exchange(game, count) != 0)
        return -1;
    announce(game);
    return 0;
}

void leave_network_game(NetGame& game) {
    // Has to be read before the count is cleared: with player_count at 0 this would be false and
    // the clients would not be told.
    const bool serving = game.player_count.load() != 0 && game.is_client == 0;
    // The count goes to 0 first so that waiting for the running tick is enough; the farewell then
    // has the connections to itself.
    game.player_count.store(0, std::memory_order_release);
    wait_for_tick(game);
    if (serving)
        tell_game_ended(game);
    // After the last tick, so that none can make a record active again.
    stop_exchange(game);
    if (game.players != nullptr)
        for (int p = FIRST_REMOTE_PLAYER; p <= NET_MAX_PLAYERS; p++)
            (*game.players)[p - 1].active = 0;
    // The first slot holds player 2 on a server and the server's connection on a client, so this
    // line serves both roles.
    close_slot(game.player_conns[0]);
    close_slot(game.listen_conn);
    for (int p = FIRST_REMOTE_PLAYER + 1; p <= NET_MAX_PLAYERS; p++)
        close_slot(game.player_conns[p - FIRST_REMOTE_PLAYER]);
    close_all_closing(game);
    net_game_close_discovery(game);
    game.gathering_count = 0;
    net_game_restore_map(game);
}

void leave_network_game() {
    leave_network_game(net_game);
}
