// Hosting and joining, the remote players' start values, and the orderly
// end of a network game.
#include "netplay/network_session.h"

#include "world/start_values.h"

namespace {

void close_slot(NetConn*& slot) {
    if (slot != nullptr)
        conn_close(slot);
    slot = nullptr;
}

}  // namespace

void activate_remote_players(PlayerTable& players, int count) {
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS)
        return;
    for (int p = FIRST_REMOTE_PLAYER; p <= count; p++)
        put_at_start(players[p - 1], 1);
}

int host_network_game(int driver_id, int count, NetGame& game, const SetupHooks& hooks) {
    game.is_client = 0;
    int result = gather_clients(driver_id, count, game.player_conns.data(), game.listen_conn, hooks);
    if (result == SETUP_OK && begin_network_game(game, count) != 0)
        result = SETUP_BAD_COUNT;
    return result;
}

int join_network_game(int driver_id, const char* address, NetGame& game, const SetupHooks& hooks) {
    game.is_client = 1;
    int count = 0;
    int result = join_server(driver_id, address, game.player_conns[0], &count, hooks);
    if (result == SETUP_OK && begin_network_game(game, count) != 0)
        result = SETUP_BAD_COUNT;
    return result;
}

int begin_network_game(NetGame& game, int count) {
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS || game.players == nullptr)
        return -1;
    activate_remote_players(*game.players, count);
    return start_exchange(game, count);
}

void leave_network_game(NetGame& game) {
    // After the last tick, so that none can make a record active again.
    stop_exchange(game);
    if (game.players != nullptr)
        for (int p = FIRST_REMOTE_PLAYER; p <= NET_MAX_PLAYERS; p++)
            (*game.players)[p - 1].active = 0;
    close_slot(game.player_conns[0]);
    close_slot(game.listen_conn);
    for (int p = FIRST_REMOTE_PLAYER + 1; p <= NET_MAX_PLAYERS; p++)
        close_slot(game.player_conns[p - FIRST_REMOTE_PLAYER]);
}

void leave_network_game() {
    leave_network_game(net_game);
}
