// Test support: joining a group of tick states over one driver.
#include "tests/netplay/support/tick_group.h"

#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"

#include <cstring>
#include <string>
#include <thread>

// Sets up network game records that play each other within one process. join opens a listener,
// gives each member its table and start values, connects the clients one by one, and begins the
// exchanges only when all connections are in place. begin_pair_game takes the same steps for a
// single member over a connection the caller already has. The server holds its clients as players
// 2 and up, while each client holds the server as FIRST_REMOTE_PLAYER.
void start_players(PlayerTable& players, int count) {
    for (int n = 1; n <= PLAYER_COUNT; n++) {
        PlayerRecord& r = players[n - 1];
        r.active = n <= count ? 1 : 0;
        r.x = 0;
        r.y = 1;
        r.facing = DIR_RIGHT;
        r.frame = 2;
    }
}

PlayerRecord& record(NetGame& game, int n) { return (*game.players)[n - 1]; }

int wait_for_message(NetConn* conn, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int round = 0; round < 100000; round++) {
        // Asked before the clock is looked at, so even a wait of 0 ms polls once. The first eleven
        // rounds do not sleep, which keeps a message that is already there from costing a delay.
        const int size = conn_pending(conn);
        if (size > 0 || std::chrono::steady_clock::now() > end)
            return size;
        if (round > 10)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}

bool begin_pair_game(TickMember& member, NetConn* conn, int is_client, NetConn* listener) {
    net_game_init(member.game, &member.players);
    start_players(member.players, 2);
    member.game.is_client = is_client;
    member.game.listen_conn = listener;
    set_player_conn(member.game, FIRST_REMOTE_PLAYER, conn);
    return start_exchange(member.game, 2) == 0;
}

namespace {

// The address clients connect to: the listener's own, on 127.0.0.1 for
// the internet driver.
std::string listener_address(NetConn* listener) {
    const char* local = reliable_local_address(listener);
    const char* port = strchr(local, ':');
    // Keeps the colon and the port behind it; an address without a colon is used unchanged.
    return port ? "127.0.0.1" + std::string(port) : std::string(local);
}

}  // namespace

bool TickGroup::join(int driver_id, int count) {
    listener_ = conn_open(driver_id, nullptr);
    if (!listener_ || conn_listen(listener_) != 0)
        return false;
    const std::string address = listener_address(listener_);
    const int pause_us = driver_id == DRIVER_ID_LOCAL_HOST ? 0 : 200;
    for (int k = 0; k < count; k++) {
        // Held by pointer because the game is given its table's address, which must not move when
        // the vector grows.
        members_.push_back(std::make_unique<TickMember>());
        TickMember& m = *members_.back();
        net_game_init(m.game, &m.players);
        start_players(m.players, count);
        m.game.is_client = k == 0 ? 0 : 1;
    }
    server().listen_conn = listener_;
    for (int p = 2; p <= count; p++) {
        const ConnPair pair = join_listener(listener_, address.c_str(), pause_us);
        if (!pair.client || !pair.server)
            return false;
        // One pair serves both sides: with p 3, the server's player 3 and the remote player of
        // members_[2].
        set_player_conn(server(), p, pair.server);
        set_player_conn(client(p), FIRST_REMOTE_PLAYER, pair.client);
    }
    for (auto& m : members_) {
        if (start_exchange(m->game, count) != 0)
            return false;
    }
    return true;
}
