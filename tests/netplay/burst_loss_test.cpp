// The state exchange over a driver that drops packets in runs of 2 to 5,
// 20 % of them on average, under a fake clock of 10 ms ticks, with three
// players on local host channels and eight on 127.0.0.1 (their states
// exceed a local host packet): it converges, every state keeps close behind
// its player, no state arrives older than one already applied, and no
// message is handed out twice.
#include "netplay/network_tick.h"
#include "tests/net/support/lossy_driver.h"
#include "tests/net/support/net_fixture.h"
#include "tests/netplay/support/tick_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int TICK_MS = 10;
constexpr int WALK_TICKS = 3000;
constexpr int SETTLE_TICKS = 200;
constexpr int WARM_UP_TICKS = 100;

// Player ids ride in y, the sender's tick in x, as in the loss bench.
int16_t id_code(int id) { return static_cast<int16_t>(1 + 6 * id); }

struct BurstCase {
    int players;
    int inner_driver;
    uint32_t seed;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.players << " players"; }

class BurstLossTest : public NetTest, public testing::WithParamInterface<BurstCase> {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(GetParam().inner_driver), 1);
    }
};

constexpr int MOST = NET_MAX_PLAYERS;

struct Seen {
    std::vector<int> ages;
    int16_t last_x = -1;
    int backwards = 0;  // applications of a state older than the one before
};

TEST_P(BurstLossTest, ConvergesWithNothingTwiceOrOutOfOrder) {
    const int PLAYERS = GetParam().players;
    const LossyConfig loss{0, 0, 0, GetParam().seed, 0.20, 2, 5, GetParam().inner_driver};
    const int driver = lossy_register(loss);
    ASSERT_NE(driver, 0);
    TickGroup group;
    ASSERT_TRUE(group.join(driver, PLAYERS));
    auto game_of = [&](int id) -> NetGame& { return id == 1 ? group.server() : group.client(id); };
    for (int id = 1; id <= PLAYERS; id++)
        record(game_of(id), 1).y = id_code(id);

    // seen[viewer][other]
    Seen seen[MOST + 1][MOST + 1];
    for (int t = 1; t <= WALK_TICKS + SETTLE_TICKS; t++) {
        fake_clock_now += TICK_MS;
        for (int id = 1; id <= PLAYERS; id++) {
            if (t <= WALK_TICKS)
                record(game_of(id), 1).x = static_cast<int16_t>(t);
            ASSERT_EQ(net_game_tick(game_of(id)), TICK_RAN);
        }
        for (int viewer = 1; viewer <= PLAYERS; viewer++) {
            for (int slot = 2; slot <= PLAYERS; slot++) {
                const PlayerRecord& r = record(game_of(viewer), slot);
                const int other = (r.y - 1) / 6;
                if (r.y == 1 || other < 1 || other > PLAYERS)
                    continue;  // not heard from yet
                Seen& s = seen[viewer][other];
                if (r.x < s.last_x)
                    s.backwards++;
                s.last_x = r.x;
                if (t > WARM_UP_TICKS && t <= WALK_TICKS)
                    s.ages.push_back(t - r.x);
            }
        }
    }
    EXPECT_GT(lossy_stats.runs, 0);
    EXPECT_GT(lossy_stats.dropped, lossy_stats.sent / 6);  // about a fifth

    for (int viewer = 1; viewer <= PLAYERS; viewer++) {
        for (int other = 1; other <= PLAYERS; other++) {
            if (other == viewer)
                continue;
            SCOPED_TRACE(testing::Message() << "player " << viewer << " sees player " << other);
            Seen& s = seen[viewer][other];
            ASSERT_FALSE(s.ages.empty());
            EXPECT_EQ(s.backwards, 0);
            EXPECT_EQ(s.last_x, WALK_TICKS) << "not where the other stopped";
            std::sort(s.ages.begin(), s.ages.end());
            // A state passes two exchanges, each losing a tick per packet
            // lost; runs cost a few ticks together.
            EXPECT_LE(s.ages[s.ages.size() * 99 / 100], 12) << "99th percentile";
            EXPECT_LE(s.ages.back(), 40) << "longest";
        }
    }
    // Every message handed out once: each receiver has taken in what its
    // sender sent, less at most the one still on its way.
    for (int p = 2; p <= PLAYERS; p++) {
        SCOPED_TRACE(testing::Message() << "client " << p);
        ConnStats at_server{}, at_client{};
        ASSERT_EQ(conn_stats(player_conn(group.server(), p), &at_server), 0);
        ASSERT_EQ(conn_stats(player_conn(group.client(p), FIRST_REMOTE_PLAYER), &at_client), 0);
        EXPECT_LE(at_client.messages_in, at_server.messages_out);
        EXPECT_GE(at_client.messages_in + 1, at_server.messages_out);
        EXPECT_LE(at_server.messages_in, at_client.messages_out);
        EXPECT_GE(at_server.messages_in + 1, at_client.messages_out);
        // About one round every tick and a half, and no fewer than one in two.
        EXPECT_GE(group.client(p).peers[0].rounds.load(), static_cast<unsigned>(WALK_TICKS / 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, BurstLossTest,
                         testing::Values(BurstCase{3, DRIVER_ID_LOCAL_HOST, 7321u},
                                         BurstCase{8, DRIVER_ID_WINSOCK_WIN, 1187u}),
                         [](const testing::TestParamInfo<BurstCase>& info) {
                             return std::to_string(info.param.players) + "Players";
                         });

}  // namespace
