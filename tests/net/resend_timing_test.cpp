// Resend timing under a fake clock, against a raw peer on the local host
// driver: the first transmission, the round-trip estimate and the timeout
// taken from it, Karn's rule, the floor and the ceiling, back-off, early
// resends, the fixed rule, and what conn_stats reports. These are the rules
// of flights larger than small_flight_bytes, which the fixture sets to 0;
// small_flight_test.cpp has the rule of small ones.
#include "net/internal/reliable.h"
#include "tests/net/support/raw_peer_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Seqs = std::vector<uint32_t>;

class ResendTimingTest : public RawPeerTest {
protected:
    void SetUp() override {
        RawPeerTest::SetUp();
        settings.small_flight_bytes = 0;  // every flight is a large one
    }
    Seqs sent() { return data_seqs(peer->take_all()); }
    // One update of the connection.
    void update() {
        int unacked = 0;
        conn_counts(conn, nullptr, &unacked);
    }
    ConnStats stats() {
        ConnStats s{};
        EXPECT_EQ(conn_stats(conn, &s), 0);
        return s;
    }
    // Sends a message, which goes out at once, and acknowledges it `rtt` later.
    void measure(int rtt) {
        const uint32_t seq = stats().messages_out + 1;
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
        ASSERT_EQ(sent(), Seqs{seq});
        fake_clock_now += rtt;
        peer->send(ack_packet(seq));
        update();
        ASSERT_EQ(stats().unacknowledged, 0);
    }
    // The milliseconds after a first transmission at which the message goes
    // out again (the first update that finds it due), searched up to `limit`.
    int resend_delay(int limit = 2000) {
        EXPECT_EQ(conn_send(conn, "r", 1), 0);
        const uint32_t seq = stats().messages_out;
        EXPECT_EQ(sent(), Seqs{seq});
        return next_resend(seq, limit);
    }
    // Milliseconds from now until message `seq` is sent again.
    int next_resend(uint32_t seq, int limit = 2000) {
        for (int waited = 1; waited <= limit; waited++) {
            fake_clock_now += 1;
            update();
            const Seqs out = sent();
            if (!out.empty()) {
                EXPECT_EQ(out, Seqs{seq});
                return waited;
            }
        }
        return -1;
    }
};

TEST_F(ResendTimingTest, ANewMessageGoesOutAtOnceWhateverTheClockReads) {
    struct Case {
        int clock;
        int adaptive;
    } cases[] = {{0, 1}, {0, 0}, {400, 1}, {1000, 0}, {100000, 1}, {100000, 0}, {-50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << ", adaptive " << c.adaptive);
        settings.adaptive_resend = c.adaptive;
        fake_clock_now = c.clock;
        open_connection();
        ASSERT_EQ(conn_send(conn, "a", 1), 0);
        EXPECT_EQ(sent(), Seqs{1});
        ASSERT_EQ(conn_send(conn, "b", 1), 0);  // a second one, while the first is outstanding
        EXPECT_EQ(sent(), Seqs{2});
        conn_close(conn);
    }
}

TEST_F(ResendTimingTest, BeforeAnyMeasurementTheTimeoutIsTheInitialOne) {
    open_connection();
    EXPECT_EQ(stats().rtt_ms, -1);
    EXPECT_EQ(stats().resend_timeout_ms, INITIAL_RESEND_TIMEOUT_MS);
    EXPECT_EQ(resend_delay(), INITIAL_RESEND_TIMEOUT_MS + 1);
}

TEST_F(ResendTimingTest, TheTimeoutIsTheSmoothedRoundTripPlusFourDeviations) {
    open_connection();
    // Three round trips of 8 ms: mean 8, deviation 4, then 3, then 2.25.
    for (int i = 0; i < 3; i++)
        measure(8);
    EXPECT_EQ(stats().rtt_ms, 8);
    EXPECT_EQ(stats().resend_timeout_ms, 17);  // 8 + 4 * 2.25
    // One of 24 ms: mean 7/8 * 8 + 24/8 = 10, deviation 3/4 * 2.25 + 16/4 = 5.6875.
    measure(24);
    EXPECT_EQ(stats().rtt_ms, 10);
    EXPECT_EQ(stats().rtt_deviation_ms, 6);
    EXPECT_EQ(stats().resend_timeout_ms, 33);  // 10 + 22.75, rounded up
    EXPECT_EQ(resend_delay(), 34);              // more than 33 ms after it went out
}

TEST_F(ResendTimingTest, KarnsRuleAResentMessageGivesNoMeasurement) {
    open_connection();
    // The very first message is resent: its late acknowledgement measures nothing.
    ASSERT_EQ(conn_send(conn, "m", 1), 0);
    ASSERT_EQ(sent(), Seqs{1});
    EXPECT_EQ(next_resend(1), INITIAL_RESEND_TIMEOUT_MS + 1);
    EXPECT_EQ(stats().resend_timeout_ms, 2 * INITIAL_RESEND_TIMEOUT_MS);  // backed off
    fake_clock_now += 3;
    peer->send(ack_packet(1));
    update();
    EXPECT_EQ(stats().unacknowledged, 0);
    EXPECT_EQ(stats().rtt_ms, -1);
    EXPECT_EQ(stats().resends, 1u);
    EXPECT_EQ(stats().resend_timeout_ms, 2 * INITIAL_RESEND_TIMEOUT_MS);  // still, until a measurement

    // With an estimate in place, a resent message leaves it alone.
    for (int i = 0; i < 3; i++)
        measure(8);
    const ConnStats before = stats();
    ASSERT_EQ(conn_send(conn, "m", 1), 0);
    const uint32_t seq = stats().messages_out;
    sent();
    EXPECT_EQ(next_resend(seq), 18);
    fake_clock_now += 400;
    peer->send(ack_packet(seq));
    update();
    EXPECT_EQ(stats().rtt_ms, before.rtt_ms);
    EXPECT_EQ(stats().rtt_deviation_ms, before.rtt_deviation_ms);
    EXPECT_EQ(stats().resends, before.resends + 1);
}

TEST_F(ResendTimingTest, TheFloorKeepsAFastLinkFromResendingAtOnce) {
    open_connection();
    for (int i = 0; i < 8; i++)
        measure(0);  // acknowledged at the same clock reading
    EXPECT_EQ(stats().rtt_ms, 0);
    EXPECT_EQ(stats().resend_timeout_ms, RESEND_FLOOR_MS);
    EXPECT_EQ(resend_delay(), RESEND_FLOOR_MS + 1);
}

TEST_F(ResendTimingTest, ResendRateIsTheLongestWait) {
    struct Case {
        int resend_rate;
        int rtt;
        int timeout;
    } cases[] = {
        {1000, 100, 300},  // one measurement: mean 100, deviation 50, 100 + 4 * 50
        {50, 40, 50},      // 40 + 4 * 20 lies above the ceiling
        {RESEND_FLOOR_MS - 1, 0, RESEND_FLOOR_MS - 1},  // a ceiling below the floor wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resend_rate " << c.resend_rate << ", round trip " << c.rtt);
        settings.resend_rate = c.resend_rate;
        open_connection();
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
        ASSERT_EQ(sent(), Seqs{1});
        fake_clock_now += c.rtt;
        peer->send(ack_packet(1));
        update();
        EXPECT_EQ(stats().resend_timeout_ms, c.timeout);
        EXPECT_EQ(resend_delay(), c.timeout + 1);
        conn_close(conn);
    }
}

TEST_F(ResendTimingTest, RepeatedLossDoublesTheMessagesWaitAndBacksNewOnesOffAtMostEightFold) {
    struct Case {
        int resend_rate;
        std::vector<int> gaps;  // between the transmissions of one lost message
    } cases[] = {
        {200, {18, 35, 69, 137, 201, 201}},  // 17, 34, 68, 136, then the ceiling
        {3000, {18, 35, 69, 137, 273, 545, 1089, 2177, 3001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resend_rate " << c.resend_rate);
        settings.resend_rate = c.resend_rate;
        open_connection();
        for (int i = 0; i < 3; i++)
            measure(8);  // timeout 17
        ASSERT_EQ(conn_send(conn, "lost", 4), 0);
        const uint32_t seq = stats().messages_out;
        sent();
        std::vector<int> gaps;
        for (size_t i = 0; i < c.gaps.size(); i++)
            gaps.push_back(next_resend(seq, 4000));
        EXPECT_EQ(gaps, c.gaps);
        EXPECT_EQ(stats().resends, c.gaps.size());
        // A new message starts from a backed-off wait, at most 8-fold, until
        // a message sent once is acknowledged again.
        EXPECT_EQ(stats().resend_timeout_ms, 17 * 8);
        // Acknowledged at once after its last resend: plain loss, which
        // measures nothing and backs off no further.
        peer->send(ack_packet(seq));
        update();
        EXPECT_EQ(stats().resend_timeout_ms, 17 * 8);
        measure(8);
        EXPECT_EQ(stats().resend_timeout_ms, 15);  // 8 + 4 * 1.6875, rounded up
        conn_close(conn);
    }
}

TEST_F(ResendTimingTest, ARoundTripThatOutgrewTheTimeoutIsMeasuredAgain) {
    open_connection();
    for (int i = 0; i < 3; i++)
        measure(8);  // timeout 17
    // The link slows to 300 ms. Each message is resent on its way, and its
    // acknowledgement comes late after the last resend: the wait of new
    // messages grows until one is acknowledged after a single transmission.
    int resent_messages = 0;
    for (int m = 0; m < 6 && stats().rtt_ms < 40; m++) {
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
        const uint32_t seq = stats().messages_out;
        EXPECT_EQ(sent(), Seqs{seq});
        const uint32_t resends_before = stats().resends;
        for (int t = 0; t < 300; t++) {
            fake_clock_now += 1;
            update();
        }
        peer->take_all();
        peer->send(ack_packet(seq));
        update();
        ASSERT_EQ(stats().unacknowledged, 0);
        resent_messages += stats().resends > resends_before;
    }
    EXPECT_LE(resent_messages, 3);
    // Measured: 7/8 * 8 + 300/8, and the timeout now covers 300 ms.
    EXPECT_EQ(stats().rtt_ms, 45);
    EXPECT_GT(stats().resend_timeout_ms, 300);
}

TEST_F(ResendTimingTest, AcknowledgementsOfLaterMessagesResendTheOldestEarly) {
    open_connection();
    for (int i = 0; i < 3; i++)
        measure(8);
    for (int i = 0; i < 4; i++)
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
    const uint32_t oldest = stats().messages_out - 3;
    EXPECT_EQ(sent(), (Seqs{oldest, oldest + 1, oldest + 2, oldest + 3}));
    fake_clock_now += 2;
    peer->send(ack_packet(oldest + 1));
    update();
    EXPECT_EQ(sent(), Seqs{});  // one may have overtaken it on the way
    peer->send(ack_packet(oldest + 2));
    update();
    EXPECT_EQ(sent(), Seqs{oldest});  // two: lost, sent again long before its timeout
    EXPECT_EQ(stats().resends, 1u);
    // Acknowledgements of messages sent before that resend no longer count.
    peer->send(ack_packet(oldest + 3));
    update();
    EXPECT_EQ(sent(), Seqs{});
    peer->send(ack_packet(oldest));
    update();
    EXPECT_EQ(stats().unacknowledged, 0);
}

TEST_F(ResendTimingTest, WithAdaptiveResendOffOnlyResendRateCounts) {
    settings.adaptive_resend = 0;
    open_connection();
    for (int i = 0; i < 3; i++)
        measure(8);
    EXPECT_EQ(stats().rtt_ms, 8);  // still measured, for the statistics
    EXPECT_EQ(stats().resend_timeout_ms, 1000);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
    const uint32_t oldest = stats().messages_out - 2;
    sent();
    peer->send(ack_packet(oldest + 1));
    peer->send(ack_packet(oldest + 2));
    update();
    EXPECT_EQ(sent(), Seqs{});  // no early resend
    // No back-off either: every 1001 ms, the oldest alone.
    EXPECT_EQ(next_resend(oldest), 1001);
    EXPECT_EQ(next_resend(oldest), 1001);
    EXPECT_EQ(next_resend(oldest), 1001);
}

TEST_F(ResendTimingTest, StatsCountMessagesBothWaysAndTheUnacknowledged) {
    open_connection();
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
    peer->send(data_packet(1, "in"));
    peer->send(data_packet(2, "in"));
    peer->send(ack_packet(1));
    char buffer[8];
    EXPECT_EQ(conn_receive(conn, buffer, sizeof buffer), 2);
    EXPECT_EQ(conn_discard(conn), 1);
    update();
    const ConnStats s = stats();
    EXPECT_EQ(s.messages_out, 3u);
    EXPECT_EQ(s.messages_in, 2u);
    EXPECT_EQ(s.unacknowledged, 2);
    EXPECT_EQ(s.resends, 0u);
    EXPECT_EQ(s.rtt_ms, 0);

    ConnStats untouched{};
    EXPECT_EQ(conn_stats(nullptr, &untouched), -1);
    EXPECT_EQ(conn_stats(conn, nullptr), -1);
    NetConn* nonet = conn_open(DRIVER_ID_NO_NETWORK, nullptr);
    ASSERT_NE(nonet, nullptr);
    EXPECT_EQ(conn_stats(nonet, &untouched), -1);
}

}  // namespace
