// The remote players' start values, and the orderly end of a network game.
#include "netplay/network_session.h"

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
    for (int p = FIRST_REMOTE_PLAYER; p <= count; p++) {
        PlayerRecord& r = players[p - 1];
        r.x = JOIN_X;
        r.y = JOIN_Y;
        r.facing = JOIN_FACING;
        r.frame = JOIN_FRAME;
        r.active = 1;
    }
}

int begin_network_game(NetGame& game, int count) {
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS || game.players == nullptr)
        return -1;
    activate_remote_players(*game.players, count);
    return net_game_begin(game, count);
}

void leave_game(NetGame& game) {
    // After the last tick, so that none can make a record active again.
    net_game_end(game);
    if (game.players != nullptr)
        for (int p = FIRST_REMOTE_PLAYER; p <= NET_MAX_PLAYERS; p++)
            (*game.players)[p - 1].active = 0;
    close_slot(game.player_conns[0]);
    close_slot(game.listen_conn);
    for (int p = FIRST_REMOTE_PLAYER + 1; p <= NET_MAX_PLAYERS; p++)
        close_slot(game.player_conns[p - FIRST_REMOTE_PLAYER]);
}

void leave_network_game() {
    leave_game(net_game);
}
