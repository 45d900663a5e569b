// A server waiting between ticks on its game's connections (tick_wait.h),
// three players on 127.0.0.1: it answers a client's answer as it arrives,
// runs no tick while nothing arrives and nothing is due, and says when it
// cannot wait.
#include "netplay/network_tick.h"
#include "netplay/tick_wait.h"
#include "tests/net/support/net_fixture.h"
#include "tests/netplay/support/tick_group.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

int64_t steady_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class TickWaitTest : public NetTest {
protected:
    // The library's own clock: the wait ends when a resend is due, which
    // only a clock that moves brings about.
    void SetUp() override {
        NetTest::SetUp();
        netlib_set_clock(nullptr);
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    }
    // The server sends both clients their states, which they acknowledge
    // (that wakes the wait) but do not answer yet; the server takes the
    // acknowledgements in, and then nothing more comes.
    void states_acknowledged(TickGroup& group) {
        NetGame& server = group.server();
        ASSERT_EQ(net_game_tick(server), TICK_RAN);
        for (int p = 2; p <= 3; p++)
            ASSERT_EQ(wait_for_message(player_conn(group.client(p), FIRST_REMOTE_PLAYER)), 200);
        net_game_tick_until(server, steady_us() + 100 * 1000, steady_us);
    }
};

TEST_F(TickWaitTest, AnAnswerIsAnsweredAsItArrives) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_WINSOCK_WIN, 3));
    NetGame& server = group.server();
    ASSERT_EQ(net_game_tick(server), TICK_RAN);  // states to both clients
    // Client 3 answers; the wait runs the tick for it, which sends client 3
    // its next states, and then waits on until the deadline.
    ASSERT_EQ(wait_for_message(player_conn(group.client(3), FIRST_REMOTE_PLAYER)), 200);
    ASSERT_EQ(net_game_tick(group.client(3)), TICK_RAN);
    // (Client 2 acknowledges nothing, so the server also resends its states
    // whenever they are due, which wakes the wait too, within the bound.)
    bool due_ran = true;
    const int ran = net_game_tick_until(server, steady_us() + 200 * 1000, steady_us, 0, &due_ran);
    EXPECT_GE(ran, 1);
    EXPECT_FALSE(due_ran) << "without leave to be late the wait ends at the deadline, the caller's tick owed";
    EXPECT_LE(ran, ARRIVAL_TICKS_MAX);
    EXPECT_EQ(server.peers[1].rounds.load(), 1u);
    EXPECT_EQ(conn_pending(player_conn(group.client(3), FIRST_REMOTE_PLAYER)), 200);
    // Client 2 has not answered: it was sent nothing more.
    EXPECT_EQ(server.peers[0].rounds.load(), 0u);
    int unacked = -1;
    conn_counts(player_conn(server, 2), nullptr, &unacked);
    EXPECT_EQ(unacked, 1);
}

TEST_F(TickWaitTest, NothingArrivingRunsNoTick) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_WINSOCK_WIN, 3));
    NetGame& server = group.server();
    ASSERT_NO_FATAL_FAILURE(states_acknowledged(group));
    const uint32_t sent_before = server.peers[0].sent.load() + server.peers[1].sent.load();
    EXPECT_EQ(net_game_wait(server, 20 * 1000), 0);
    EXPECT_EQ(net_game_tick_until(server, steady_us() + 30 * 1000, steady_us), 0);
    EXPECT_EQ(server.peers[0].sent.load() + server.peers[1].sent.load(), sent_before);
}

// The caller's tick may come late: a packet's tick after the deadline
// stands for it and ends the wait; with nothing coming the wait goes on to
// the end of the leave and the caller's tick is still owed.
TEST_F(TickWaitTest, APacketAfterTheDeadlineEndsTheWaitWithItsTick) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_WINSOCK_WIN, 3));
    NetGame& server = group.server();
    ASSERT_NO_FATAL_FAILURE(states_acknowledged(group));

    // Nothing comes: no tick, and the wait lasts deadline and leave.
    bool due_ran = true;
    int64_t began = steady_us();
    EXPECT_EQ(net_game_tick_until(server, began + 10 * 1000, steady_us, 40 * 1000, &due_ran), 0);
    EXPECT_GE(steady_us() - began, 50 * 1000);
    EXPECT_FALSE(due_ran);

    // Client 3's answer waits when the deadline has passed: its tick answers
    // it, stands for the caller's, and the wait ends there.
    ASSERT_EQ(net_game_tick(group.client(3)), TICK_RAN);
    NetConn* from3 = player_conn(server, 3);
    ASSERT_GT(conn_poll(&from3, 1, 3000000), 0);
    began = steady_us();
    EXPECT_EQ(net_game_tick_until(server, began - 1000, steady_us, 60 * 1000 * 1000, &due_ran), 1);
    EXPECT_TRUE(due_ran);
    EXPECT_EQ(server.peers[1].rounds.load(), 1u);
    EXPECT_EQ(wait_for_message(player_conn(group.client(3), FIRST_REMOTE_PLAYER)), 200) << "answered at once";
}

TEST_F(TickWaitTest, AGameWithoutConnectionsCannotBeWaitedOn) {
    PlayerTable players{};
    NetGame game;
    net_game_init(game, &players);
    EXPECT_EQ(net_game_wait(game, 0), NET_FAILED);
    EXPECT_EQ(net_game_tick_until(game, steady_us() + 1000, steady_us), NET_FAILED);
}

}  // namespace
