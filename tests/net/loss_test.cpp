// The reliable layer under loss: ten thousand messages each way over a
// driver that drops, duplicates and reorders packets arrive exactly once
// and in order, with both windows at 16, whether each end resends on the
// fixed rule or with adaptive timing.
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/lossy_driver.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Timing {
    const char* name;
    int client_adaptive;
    int server_adaptive;
};

void PrintTo(const Timing& timing, std::ostream* out) { *out << timing.name; }

class LossTest : public NetTest, public testing::WithParamInterface<Timing> {
protected:
    ConnSettings client_settings = DEFAULT_CONN_SETTINGS;
    ConnSettings server_settings = DEFAULT_CONN_SETTINGS;
};

TEST_P(LossTest, TenThousandMessagesEachWayArriveOnceInOrder) {
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    client_settings.adaptive_resend = GetParam().client_adaptive;
    server_settings.adaptive_resend = GetParam().server_adaptive;
    const LossyConfig loss{0.20, 0.10, 0.10, 20240607u};
    const int client_id = lossy_register(loss, &client_settings);
    const int server_id = lossy_register(loss, &server_settings);
    ASSERT_NE(client_id, 0);
    ASSERT_NE(server_id, 0);

    // The handshake runs over the lossy channels too. Both drivers carry
    // local host channels, so the two ends reach each other.
    NetConn* listener = conn_open(server_id, "100");
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const ConnPair pair = join_listener(listener, "100", 0, client_id);
    ASSERT_NE(pair.client, nullptr);
    NetConn* client = pair.client;
    NetConn* server = pair.server;

    constexpr int COUNT = 10000;
    NetConn* ends[2] = {client, server};
    int sent[2] = {}, got[2] = {};
    const Deadline deadline(60);
    int rounds = 0;
    for (; rounds < 400000 && (got[0] < COUNT || got[1] < COUNT); rounds++) {
        ASSERT_FALSE(deadline.passed()) << "round " << rounds;
        for (int e = 0; e < 2; e++) {
            char text[24];
            for (;;) {
                const int n = snprintf(text, sizeof text, "%d:%d", e, sent[e]);
                if (sent[e] >= COUNT || conn_send(ends[e], text, n) != 0)
                    break;
                sent[e]++;
            }
        }
        for (int e = 0; e < 2; e++) {
            char buffer[24];
            int n;
            while ((n = conn_receive(ends[1 - e], buffer, sizeof buffer)) > 0) {
                const std::string expected = std::to_string(e) + ":" + std::to_string(got[e]);
                ASSERT_EQ(std::string(buffer, n), expected);
                got[e]++;
            }
            ASSERT_EQ(n, 0);
        }
        fake_clock_now += 300;  // resends come every few rounds
    }
    EXPECT_EQ(got[0], COUNT);
    EXPECT_EQ(got[1], COUNT);
    // Settle: every message is acknowledged in the end, and nothing more is handed out.
    int unacked[2] = {-1, -1};
    for (int round = 0; round < 2000 && (unacked[0] != 0 || unacked[1] != 0); round++) {
        for (int e = 0; e < 2; e++) {
            char buffer[24];
            EXPECT_EQ(conn_receive(ends[e], buffer, sizeof buffer), 0);
            conn_counts(ends[e], nullptr, &unacked[e]);
        }
        fake_clock_now += 300;
    }
    EXPECT_EQ(unacked[0], 0);
    EXPECT_EQ(unacked[1], 0);
    // The driver did what it was set to do.
    EXPECT_GT(lossy_stats.dropped, lossy_stats.sent / 10);
    EXPECT_GT(lossy_stats.duplicated, lossy_stats.sent / 20);
    EXPECT_GT(lossy_stats.reordered, lossy_stats.sent / 20);
    // Both ends really did resend, each on its own rule.
    ConnStats stats[2];
    for (int e = 0; e < 2; e++) {
        ASSERT_EQ(conn_stats(ends[e], &stats[e]), 0);
        EXPECT_GT(stats[e].resends, 0u);
        EXPECT_EQ(stats[e].messages_out, static_cast<uint32_t>(COUNT));
        EXPECT_EQ(stats[e].messages_in, static_cast<uint32_t>(COUNT));
    }
    RecordProperty("rounds", rounds);
}

INSTANTIATE_TEST_SUITE_P(Timings, LossTest,
                         testing::Values(Timing{"BothFixed", 0, 0}, Timing{"BothAdaptive", 1, 1},
                                         Timing{"AdaptiveClientFixedServer", 1, 0},
                                         Timing{"FixedClientAdaptiveServer", 0, 1}),
                         [](const testing::TestParamInfo<Timing>& info) { return std::string(info.param.name); });

}  // namespace
