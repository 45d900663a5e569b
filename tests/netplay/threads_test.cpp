// The game's tick from two threads at once (the timer's and the frame
// loop's) while a third ticks the client and the main thread moves the
// local player and reads the remote one; then the game ends under the
// running ticks. Run under ThreadSanitizer by test.sh.
#include "netplay/network_tick.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"
#include "tests/netplay/support/tick_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class TickThreadsTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    }
};

TEST_F(TickThreadsTest, TwoThreadsTickTheGameWhileItIsPlayedAndLeft) {
    NetConn* listener = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const ConnPair pair =
        join_listener(listener, reliable_local_address(listener));
    ASSERT_NE(pair.server, nullptr);

    net_game_init(net_game, &player_records);
    start_players(player_records, 2);
    set_player_conn(net_game, 2, pair.server);
    listen_conn = listener;
    TickMember client;
    ASSERT_TRUE(begin_pair_game(client, pair.client, 1));
    record(client.game, 1).x = -6;
    ASSERT_EQ(start_exchange(net_game, 2), 0);

    std::atomic<bool> stop_server{false}, stop_client{false};
    auto tick_server = [&] {
        while (!stop_server)
            network_tick();
    };
    std::thread timer(tick_server), frame(tick_server);
    std::thread other([&] {
        while (!stop_client)
            net_game_tick(client.game);
    });

    // The main thread walks as the frame loop does and reads what arrives.
    const Deadline deadline(20);
    int16_t seen = 0;
    for (int step = 1; net_game.peers[0].rounds < 300 && !deadline.passed(); step++) {
        player_records[0].x = static_cast<int16_t>(-6 * (step % 100));
        seen = player_records[1].x;
        std::this_thread::yield();
    }
    EXPECT_GE(net_game.peers[0].rounds, 300u) << "the exchange stalled";
    EXPECT_LE(seen, 0);
    player_records[0].x = -606;
    record(client.game, 1).x = -612;
    const Deadline settle(10);
    while ((record(client.game, 2).x != -606 || player_records[1].x != -612) && !settle.passed())
        std::this_thread::yield();
    EXPECT_EQ(record(client.game, 2).x, -606);
    EXPECT_EQ(player_records[1].x, -612);

    // Leaving while both threads still tick: no tick may touch the
    // connections once the count is 0 and a running tick has finished.
    stop_client = true;
    other.join();
    stop_exchange(net_game);
    conn_close(player_conn(net_game, 2));
    conn_close(listen_conn);
    set_player_conn(net_game, 2, nullptr);
    listen_conn = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop_server = true;
    timer.join();
    frame.join();
    EXPECT_EQ(net_game_tick(net_game), TICK_NO_GAME);
}

}  // namespace
