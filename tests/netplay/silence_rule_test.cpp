// Players who stop answering disappear for the others after ten seconds and
// come back when they answer again: a server and two clients, each its own
// network game record, over the local host driver under a fake clock.
#include "netplay/network_tick.h"
#include "netplay/seat_taking.h"
#include "netplay/silence_rule.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Side {
    NetGame game;
    PlayerTable table{};
};

void start_values(PlayerRecord& r, int16_t x) {
    r.active = 1;
    r.x = x;
    r.y = 1;
    r.facing = DIR_RIGHT;
    r.frame = 2;
}

class SilenceRule : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
        listener = conn_open(DRIVER_ID_LOCAL_HOST, "");
        ASSERT_EQ(conn_listen(listener), 0);
        for (Side* s : {&server, &a, &b}) {
            net_game_init(s->game, &s->table);
            for (int p = 1; p <= 3; p++)
                start_values(s->table[p - 1], 0);
        }
        a.table[0].x = -6;
        b.table[0].x = -12;
        const ConnPair to_a = join_listener(listener, ":0");
        const ConnPair to_b = join_listener(listener, ":0");
        ASSERT_NE(to_a.client, nullptr);
        ASSERT_NE(to_b.client, nullptr);
        set_player_conn(server.game, 2, to_a.server);
        set_player_conn(server.game, 3, to_b.server);
        a.game.is_client = b.game.is_client = 1;
        set_player_conn(a.game, 2, to_a.client);
        set_player_conn(b.game, 2, to_b.client);
        for (Side* s : {&server, &a, &b})
            ASSERT_EQ(start_exchange(s->game, 3), 0);
    }
    // One 10 ms step of the clock and a tick of everyone still running.
    void round(bool b_runs = true) {
        fake_clock_now += 10;
        net_game_tick(server.game);
        net_game_tick(a.game);
        if (b_runs)
            net_game_tick(b.game);
    }
    PeerExchange& server_peer_of_b() { return server.game.peers[1]; }
    NetConn* listener = nullptr;
    Side server, a, b;
};

TEST_F(SilenceRule, AQuietClientGoesInactiveForTheOthersAfterTenSecondsAndComesBack) {
    for (int i = 0; i < 50; i++)
        round();
    // A holds B as its player 3.
    ASSERT_EQ(a.table[2].active, 1);
    ASSERT_EQ(a.table[2].x, -12);

    // B stops answering. Up to ten seconds after its last message it stays.
    int rounds = 0;
    while (fake_clock_now - server_peer_of_b().last_heard < SILENCE_LIMIT_MS && rounds++ < 2000) {
        round(false);
        ASSERT_EQ(server_peer_of_b().silent, 0) << "quiet for " << fake_clock_now - server_peer_of_b().last_heard;
    }
    ASSERT_EQ(fake_clock_now - server_peer_of_b().last_heard, SILENCE_LIMIT_MS);
    EXPECT_EQ(a.table[2].active, 1);
    const uint32_t a_rounds = a.game.peers[0].rounds;

    round(false);
    EXPECT_EQ(server_peer_of_b().silent, 1);
    EXPECT_EQ(server.table[2].active, 0);
    for (int i = 0; i < 20; i++)
        round(false);
    EXPECT_EQ(a.table[2].active, 0) << "A still draws the player who left";
    EXPECT_EQ(a.table[2].x, -12);
    EXPECT_GT(a.game.peers[0].rounds, a_rounds) << "the exchange with A must go on";
    EXPECT_EQ(server.game.peers[0].silent, 0);

    // B answers again: back for the server and for A.
    b.table[0].x = -18;
    for (int i = 0; i < 300 && (a.table[2].active != 1 || a.table[2].x != -18); i++)
        round();
    EXPECT_EQ(server_peer_of_b().silent, 0);
    EXPECT_EQ(a.table[2].active, 1);
    EXPECT_EQ(a.table[2].x, -18);
}

// A client that never says a word from the start of the game (a connection
// made by a flood, or a game that died while joining) gives its seat up ten
// seconds after the start, and the next joiner takes it.
TEST_F(SilenceRule, AClientThatNeverSendsFreesItsSeatTenSecondsAfterTheStart) {
    const int started = fake_clock_now;
    while (fake_clock_now - started < SILENCE_LIMIT_MS) {
        round(false);
        ASSERT_EQ(pick_seat(server.game, 3), 0) << fake_clock_now - started << " ms after the start";
    }
    round(false);
    EXPECT_EQ(server_peer_of_b().silent, 1);
    ASSERT_EQ(pick_seat(server.game, 3), 3);

    NetConn* silent = player_conn(server.game, 3);
    server.game.listen_conn = listener;
    NetConn* joiner = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_NE(joiner, nullptr);
    ASSERT_EQ(conn_connect(joiner, reliable_local_address(listener)), 0);
    int connected = CONNECT_TRYING;
    for (int i = 0; i < 100 && (connected != CONNECT_DONE || player_conn(server.game, 3) == silent); i++) {
        round(false);
        connected = conn_check_connect(joiner);
    }
    EXPECT_EQ(connected, CONNECT_DONE);
    EXPECT_NE(player_conn(server.game, 3), silent) << "the joiner took the silent seat";
    EXPECT_EQ(player_conn(server.game, 2)->status, CONN_CONNECTED) << "A keeps its seat";
    server.game.listen_conn = nullptr;
    conn_close(joiner);
}

TEST_F(SilenceRule, ClientsNeverMarkTheirServerAndTheClockMayWrap) {
    // A client's tick leaves its server drawn, however long it waits.
    for (int i = 0; i < 1200; i++) {
        fake_clock_now += 10;
        net_game_tick(a.game);
    }
    EXPECT_EQ(a.table[1].active, 1);
    EXPECT_EQ(a.game.peers[0].silent, 0);

    // Across the wrap of the millisecond clock the quiet time still counts.
    server.game.peers[0].last_heard = INT_MAX - 5000;
    apply_silence_rule(server.game, 2, INT_MIN + 4000);  // 9001 ms
    EXPECT_EQ(server.game.peers[0].silent, 0);
    EXPECT_EQ(server.table[1].active, 1);
    apply_silence_rule(server.game, 2, INT_MIN + 6000);
    EXPECT_EQ(server.game.peers[0].silent, 1);
    EXPECT_EQ(server.table[1].active, 0);
    EXPECT_EQ(server.table[2].active, 1) << "only the players up to the count are looked at";
}

}  // namespace
