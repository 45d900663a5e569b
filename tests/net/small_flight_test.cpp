// The resend rule of small flights under a fake clock, with the connection
// looked at once a tick of 10 ms as the network tick does: which messages
// go out on which tick and in how many copies, with few and with many bytes
// in flight, before and after a round trip was measured, before and after a
// loss was measured, and once the peer has gone silent; and every copy the
// rule puts on the wire is handed out once.
#include "net/internal/reliable.h"
#include "tests/net/support/raw_peer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Seqs = std::vector<uint32_t>;

constexpr int TICK_MS = 10;

// Tick -> copies of each message sent on it.
using Sends = std::map<int, int>;

Sends sends_through(int first, int last, int copies) {
    Sends sends;
    for (int t = first; t <= last; t++)
        sends[t] = copies;
    return sends;
}

Sends operator+(Sends a, const Sends& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Each message `copies` times, back to back.
Seqs repeated(const Seqs& seqs, int copies) {
    Seqs out;
    for (uint32_t seq : seqs)
        out.insert(out.end(), copies, seq);
    return out;
}

class SmallFlightTest : public RawPeerTest {
protected:
    std::vector<Bytes> wire;  // every data packet the connection sent, oldest first

    void open_connection() {
        RawPeerTest::open_connection();
        wire.clear();
    }
    // The data packets sent since the last call, kept in `wire` too.
    Seqs sent() {
        std::vector<Packet> packets = peer->take_all();
        for (const Packet& p : packets) {
            if (!data_seqs({p}).empty())
                wire.push_back(p.bytes);
        }
        return data_seqs(packets);
    }
    // One tick: the clock moves on and the connection is looked at once.
    Seqs tick() {
        fake_clock_now += TICK_MS;
        EXPECT_EQ(conn_pending(conn), 0);
        return sent();
    }
    uint32_t messages_out() {
        ConnStats s{};
        EXPECT_EQ(conn_stats(conn, &s), 0);
        return s.messages_out;
    }
    // A round trip as a caller that looks once a tick sees it: sent on one
    // tick, acknowledged before the next.
    void measure_round() {
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
        const uint32_t seq = messages_out();
        ASSERT_EQ(sent(), Seqs{seq});
        peer->send(ack_packet(seq));
        ASSERT_EQ(tick(), Seqs{});
        int unacked = -1;
        conn_counts(conn, nullptr, &unacked);
        ASSERT_EQ(unacked, 0);
    }
    // Sends `count` messages of `size` bytes at once; their numbers. Each
    // goes out at once, in first_copies copies.
    int first_copies = 0;
    Seqs send_messages(int count, int size) {
        Seqs seqs, out;
        for (int i = 0; i < count; i++) {
            EXPECT_EQ(conn_send(conn, std::string(size, static_cast<char>('a' + i)).data(), size), 0);
            seqs.push_back(messages_out());
            const Seqs now = sent();
            out.insert(out.end(), now.begin(), now.end());
        }
        first_copies = static_cast<int>(out.size() / seqs.size());
        EXPECT_EQ(out, repeated(seqs, first_copies));
        return seqs;
    }
};

TEST_F(SmallFlightTest, WhichMessagesGoOutOnWhichTick) {
    struct Case {
        const char* name;
        int adaptive;
        int measured_rounds;   // tick-paced round trips before the messages
        int messages, size;    // sent together on tick 0
        int acked_before;      // the peer acknowledges them all before this tick's look; -1 never
        int ticks;             // ticks looked at after tick 0
        Sends out;             // the ticks on which all of them go out, and in how many copies
    } cases[] = {
        // Nothing measured yet: the initial timeout, then doubling (50, 100
        // ms), one copy: small flights start with the first measurement.
        {"few, before a round trip was measured", 1, 0, 1, 100, -1, 20, {{0, 1}, {6, 1}, {17, 1}}},
        // Eight round trips of a tick: timeout 10 ms + 4 x 0.75 = 13 ms, less
        // the 10 ms between looks: the tick after a transmission resends,
        // however often the message is lost; in two copies once a loss of
        // 8 % is measured (three messages lost at once, one lost thrice).
        {"few, after a measured round trip", 1, 8, 3, 100, 5, 12, {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}},
        {"8 of 500 bytes, 4032 bytes in flight", 1, 8, 8, 500, 3, 8, {{0, 1}, {1, 1}, {2, 2}}},
        // Above 4096 bytes: the timeout of 13 ms, then 26 and 52 ms, as
        // before, and one copy.
        {"9 of 500 bytes, 4536 bytes in flight", 1, 8, 9, 500, -1, 16, {{0, 1}, {2, 1}, {5, 1}, {11, 1}}},
        // A peer that acknowledged nothing for a second is backed off from:
        // the message's wait has doubled up to resend_rate meanwhile.
        {"few, the peer silent", 1, 8, 1, 100, -1, 210, Sends{{0, 1}, {1, 1}, {2, 1}, {3, 1}} + sends_through(4, 100, 2) + Sends{{201, 1}}},
        {"few, fixed timing", 0, 8, 1, 100, -1, 110, {{0, 1}, {101, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.adaptive_resend = c.adaptive;
        open_connection();
        for (int i = 0; i < c.measured_rounds; i++)
            measure_round();
        const Seqs seqs = send_messages(c.messages, c.size);
        Sends out = {{0, first_copies}};
        for (int t = 1; t <= c.ticks; t++) {
            if (t == c.acked_before) {
                for (uint32_t seq : seqs)
                    peer->send(ack_packet(seq));
            }
            Seqs now = tick();
            if (now.empty())
                continue;
            std::sort(now.begin(), now.end());  // the resend pass goes by slot
            const int copies = static_cast<int>(now.size() / seqs.size());
            EXPECT_EQ(now, repeated(seqs, copies)) << "tick " << t;
            out[t] = copies;
        }
        EXPECT_EQ(out, c.out);
        conn_close(conn);
    }
}

// After a loss the next small message is resent on the next tick again
// (and in one copy: a single loss is no measured loss of 8 %); a large
// flight starts the next message from a doubled wait.
TEST_F(SmallFlightTest, ALossCarriesNoBackOffIntoTheNextSmallMessage) {
    struct Case {
        const char* name;
        int small_flight_bytes;
        int copies;            // of the message sent after the loss
        int next_resend_tick;  // of that message
    } cases[] = {{"small flights", SMALL_FLIGHT_BYTES, 1, 1}, {"every flight large", 0, 1, 3}};  // 2 x 13 ms
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.small_flight_bytes = c.small_flight_bytes;
        open_connection();
        for (int i = 0; i < 8; i++)
            measure_round();
        // Lost once: resent on the first tick that finds it due, then acknowledged.
        const uint32_t lost = send_messages(1, 100)[0];
        Seqs out;
        for (int t = 0; t < 10 && out.empty(); t++)
            out = tick();
        ASSERT_EQ(out, Seqs{lost});
        peer->send(ack_packet(lost));
        ASSERT_EQ(tick(), Seqs{});
        const uint32_t next = send_messages(1, 100)[0];
        EXPECT_EQ(first_copies, c.copies);
        int resent_on = -1;
        for (int t = 1; t <= 12 && resent_on < 0; t++) {
            if (tick() == repeated({next}, c.copies))
                resent_on = t;
        }
        EXPECT_EQ(resent_on, c.next_resend_tick);
        conn_close(conn);
    }
}

// The copies the rule sends while acknowledgements are lost reach a
// receiver of the layer, in the order sent and again shuffled: it hands each
// message out once, in order, and acknowledges every copy.
TEST_F(SmallFlightTest, EveryCopyOnTheWireIsHandedOutOnce) {
    open_connection();
    for (int i = 0; i < 8; i++)
        measure_round();
    // Three messages, each sent again on the ticks until it is acknowledged.
    std::map<uint32_t, std::string> texts;
    for (int m = 0; m < 3; m++) {
        const std::string text = "message " + std::to_string(m);
        ASSERT_EQ(conn_send(conn, text.data(), static_cast<int>(text.size())), 0);
        texts[messages_out()] = text;
        sent();
        tick();
        tick();
    }
    for (const auto& [seq, text] : texts)
        peer->send(ack_packet(seq));
    tick();
    ASSERT_GE(wire.size(), 3u + 3u * 2u);

    for (bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "shuffled" : "in the order sent");
        std::vector<Bytes> copies = wire;
        if (shuffled) {
            // The latest copies first, the earliest last.
            std::vector<Bytes> reversed(copies.rbegin(), copies.rend());
            copies = reversed;
        }
        RawPeer sender;
        NetConn* receiver = connect_to(sender);
        ASSERT_NE(receiver, nullptr);
        std::vector<std::string> handed_out;
        size_t acknowledgements = 0;
        for (const Bytes& copy : copies) {
            sender.send(copy);
            char buffer[64];
            int n;
            while ((n = conn_receive(receiver, buffer, sizeof buffer)) > 0)
                handed_out.emplace_back(buffer, n);
            ASSERT_EQ(n, 0);
            acknowledgements += ack_seqs(sender.take_all()).size();
        }
        std::vector<std::string> expected(8, "m");
        for (const auto& [seq, text] : texts)
            expected.push_back(text);
        EXPECT_EQ(handed_out, expected);
        EXPECT_EQ(acknowledgements, copies.size());
        conn_close(receiver);
    }
}

}  // namespace
