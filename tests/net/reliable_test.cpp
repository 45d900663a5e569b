// The reliable layer over the local host driver, against a raw peer that
// sends and reads the layer's packets by hand: handshake, windows, ordering,
// duplicates, acknowledgements, resending and malformed packets.
#include "net/internal/reliable.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Seqs = std::vector<uint32_t>;

// Goes straight into driver_data, so it may be given only connections whose driver keeps a
// ReliableConn there, which holds for those the tests open on the local host driver.
NetChannel* channel_of(NetConn* conn) { return static_cast<ReliableConn*>(conn->driver_data)->channel; }

class ReliableTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    }
    void TearDown() override {
        // The driver entry may still point at this fixture's own fixed_timing. Clearing it here
        // keeps the pointer from outliving the fixture object, which is destroyed after each test.
        driver_lookup(DRIVER_ID_LOCAL_HOST)->conn_settings = nullptr;
        NetTest::TearDown();
    }
    // Resending after resend_rate alone, for connections opened from now on.
    ConnSettings fixed_timing = {16, 16, 1000, 0, 0, PEER_TIMEOUT_S, HOST_LIMIT};
    void use_fixed_timing() { driver_lookup(DRIVER_ID_LOCAL_HOST)->conn_settings = &fixed_timing; }
    // Folds the three kinds of result into one string so that tests can compare text directly. The
    // drain loops stop at "(none)", so no test message may consist of that text.
    static std::string receive(NetConn* conn) {
        char buffer[600];
        const int n = conn_receive(conn, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, n) : n == 0 ? "(none)" : "(too big)";
    }
    // Asking for the counts also runs one update of the connection, which takes in arrived packets
    // and resends what is due. Several tests call this or unacked for that effect as much as for
    // the number. The start value of -1 can't be mistaken for a real count if the call writes
    // nothing.
    static int waiting(NetConn* conn) {
        int in = -1;
        conn_counts(conn, &in, nullptr);
        return in;
    }
    static int unacked(NetConn* conn) {
        int out = -1;
        conn_counts(conn, nullptr, &out);
        return out;
    }
};

TEST_F(ReliableTest, HandshakeSendsTheRequestAndTurnsToTheAcceptingChannel) {
    NetConn* listener = conn_open(DRIVER_ID_LOCAL_HOST, "");
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    NetConn* client = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    NetConn* second = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_EQ(conn_connect(client, "0"), 0);
    ASSERT_EQ(conn_connect(second, "0"), 0);

    // Two requests, ids one apart, most significant byte first.
    RawPeer spy(DRIVER_ID_LOCAL_HOST, "0");  // shares the listener's port, so it reads its packets
    // Taking the packets removes them from the shared port, so the listener can't accept anything
    // until they are sent again below.
    std::vector<Packet> requests = spy.take_all();
    ASSERT_EQ(requests.size(), 2u);
    const Bytes& first = requests[0].bytes;
    ASSERT_EQ(first.size(), 12u);
    // The explicit length of 8 keeps the zero byte in the expected string; built from the literal
    // alone, it would end after the 7 letters.
    EXPECT_EQ(std::string(first.begin(), first.begin() + 8), std::string("connect\0", 8));
    // The id is read from the packet rather than expected as a fixed number, so the test relies
    // only on the second id following the first. Bytes 0, 0, 1, 2 would give 258.
    const uint32_t id = first[8] << 24 | first[9] << 16 | first[10] << 8 | first[11];
    EXPECT_EQ(requests[1].bytes, connect_request(id + 1));

    // Put them back for the listener and let it accept.
    for (const Packet& p : requests) {
        // The replay is sent from the client's own address, because the listener takes the sender
        // as the peer of the new connection and answers there.
        RawPeer replay(DRIVER_ID_LOCAL_HOST, p.sender.c_str());
        replay.target("0");
        replay.send(p.bytes);
    }
    NetConn* accepted = conn_accept(listener);
    ASSERT_NE(accepted, nullptr);
    EXPECT_STREQ(conn_peer_address(accepted), channel_of(client)->local_address);
    // This poll takes in the accept reply and turns the client to the address the reply came from,
    // so its peer address can be compared only afterwards.
    EXPECT_EQ(conn_check_connect(client), 1);
    const char* server_side = channel_of(accepted)->local_address;
    EXPECT_STREQ(conn_peer_address(client), server_side);
    EXPECT_STRNE(server_side, "0");  // a channel of its own, not the listener's

    ASSERT_EQ(conn_send(client, "hello", 5), 0);
    EXPECT_EQ(receive(accepted), "hello");
    ASSERT_EQ(conn_send(accepted, "back", 4), 0);
    EXPECT_EQ(receive(client), "back");
    // The accepted side acknowledged "hello" while receiving it, so the acknowledgement was
    // already on its way to the client before "back" was.
    EXPECT_EQ(unacked(client), 0);
}

TEST_F(ReliableTest, TheSendWindowHoldsSixteenMessages) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    for (int i = 1; i <= 16; i++)
        ASSERT_EQ(conn_send(conn, "m", 1), 0) << i;
    EXPECT_EQ(conn_send(conn, "m", 1), -1);
    EXPECT_EQ(unacked(conn), 16);
    Seqs expected;
    for (uint32_t s = 1; s <= 16; s++)
        expected.push_back(s);
    EXPECT_EQ(data_seqs(peer.take_all()), expected);
    peer.send(ack_packet(2));  // not send_base: nothing is released
    EXPECT_EQ(conn_send(conn, "m", 1), -1);
    peer.send(ack_packet(1));
    // Nothing updates the connection between the acknowledgement and this call, so the send itself
    // has to take it in when it finds the window full.
    EXPECT_EQ(conn_send(conn, "m", 1), 0);  // 1 and 2 released, so there is room
    EXPECT_EQ(conn_send(conn, "m", 1), 0);
    // Message 3 is now the oldest one outstanding, so the window covers 3 to 18 and a message 19
    // does not fit.
    EXPECT_EQ(conn_send(conn, "m", 1), -1);
    // Refused sends use up no sequence number: two were turned down before these, yet the
    // numbering goes on at 17.
    EXPECT_EQ(data_seqs(peer.take_all()), (Seqs{17, 18}));
}

TEST_F(ReliableTest, SendRefusesSizesOutsideOneToTheLargestPacket) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    static char big[RELIABLE_MESSAGE_MAX + 1];
    struct Case {
        int size;
        int result;
    } cases[] = {{0, -1}, {-5, -1}, {RELIABLE_MESSAGE_MAX + 1, -1}, {1, 0}, {RELIABLE_MESSAGE_MAX, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(conn_send(conn, big, c.size), c.result) << c.size;
    // Just the two accepted sizes, 1 and RELIABLE_MESSAGE_MAX, took a place in the window.
    EXPECT_EQ(unacked(conn), 2);
    EXPECT_EQ(conn_send(conn, nullptr, 4), -1);
}

TEST_F(ReliableTest, ArrivalsAreHandedOutInOrderOnceAndAcknowledged) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, std::string>> arrivals;
        std::vector<std::string> handed_out;  // receive after all arrivals, until none
        Seqs acks;
    } cases[] = {
        {"1, 3, 2", {{1, "one"}, {3, "three"}, {2, "two"}}, {"one", "two", "three"}, {1, 3, 2}},
        {"duplicates", {{1, "one"}, {1, "one"}, {2, "two"}, {2, "two"}}, {"one", "two"}, {1, 1, 2, 2}},
        {"16 stored, 17 ignored", {{17, "x"}, {16, "p"}}, {}, {16}},
        {"a gap holds back", {{2, "two"}, {3, "three"}}, {}, {2, 3}},
    };
    // Each case gets a new peer and connection, so its sequence numbers start at 1 again. The
    // window then covers 1 to 16, which is why 16 is stored and acknowledged while 17 gets no
    // acknowledgement at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer;
        NetConn* conn = connect_to(peer);
        for (const auto& [seq, text] : c.arrivals)
            peer.send(data_packet(seq, text));
        std::vector<std::string> out;
        // The bound of 20 ends the loop if a message were handed out again and again; the
        // comparison below then fails instead of the test hanging.
        for (std::string m = receive(conn); m != "(none)" && out.size() < 20; m = receive(conn))
            out.push_back(m);
        EXPECT_EQ(out, c.handed_out);
        // Acknowledgements go out while receive takes packets in, so the peer is read after
        // draining. They follow the order of arrival, not the order of handing out, and a
        // duplicate gets one of its own.
        EXPECT_EQ(ack_seqs(peer.take_all()), c.acks);
        conn_close(conn);
    }
}

TEST_F(ReliableTest, AMessageHandedOutIsAcknowledgedAgainButNotRepeated) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    peer.send(data_packet(1, "one"));
    peer.send(data_packet(2, "two"));
    EXPECT_EQ(receive(conn), "one");
    EXPECT_EQ(receive(conn), "two");
    // Drops the acknowledgements of the first deliveries, so that the last check sees only the one
    // for the repeat.
    peer.take_all();
    // A sender repeats a message when its acknowledgement got lost. Without a second one it would
    // keep message 2 outstanding and its window could not move past it.
    peer.send(data_packet(2, "two"));
    EXPECT_EQ(receive(conn), "(none)");
    EXPECT_EQ(ack_seqs(peer.take_all()), Seqs{2});
}

TEST_F(ReliableTest, GapsCountAsWaitingButAreNotPending) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    peer.send(data_packet(2, "two"));
    peer.send(data_packet(3, "three"));
    EXPECT_EQ(waiting(conn), 2);
    EXPECT_EQ(conn_pending(conn), 0);
    EXPECT_EQ(conn_discard(conn), 0);
    peer.send(data_packet(1, "1"));
    EXPECT_EQ(conn_pending(conn), 1);
    // This 1 means that a message was dropped, whereas the 1 from conn_pending just above is the
    // length of "1". The 3 that follows is the length of "two".
    EXPECT_EQ(conn_discard(conn), 1);
    EXPECT_EQ(conn_pending(conn), 3);
    EXPECT_EQ(waiting(conn), 2);
}

TEST_F(ReliableTest, AcknowledgementsReleaseForwardFromSendBase) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(conn_send(conn, "m", 1), 0);
    struct Step {
        uint32_t ack;
        int unacked;
    } steps[] = {{3, 3}, {1, 2}, {2, 0}, {2, 0}, {0, 0}};
    // Worked through: 3 is only marked, because 1 and 2 are still open. Then 1 is released,
    // leaving 2 and 3. The acknowledgement of 2 releases 2 and the already marked 3 together. The
    // repeated 2 and the 0 match nothing outstanding.
    for (const Step& s : steps) {
        peer.send(ack_packet(s.ack));
        EXPECT_EQ(unacked(conn), s.unacked) << "after the acknowledgement of " << s.ack;
    }
}

TEST_F(ReliableTest, AnAcknowledgementOfAMessageNeverSentMarksNothing) {
    use_fixed_timing();
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    ASSERT_EQ(conn_send(conn, "m", 1), 0);
    EXPECT_EQ(data_seqs(peer.take_all()), Seqs{1});
    peer.send(ack_packet(17));  // lands on message 1's slot
    // Both 17 and 33 leave remainder 1 when divided by 16. A lookup by slot alone would therefore
    // release message 1, so the number itself has to be checked against what was sent.
    peer.send(ack_packet(1 + 32));
    EXPECT_EQ(unacked(conn), 1);
    // One millisecond more than the resend rate of 1000, since a message is due only after the
    // full wait has been exceeded.
    fake_clock_now += 1001;
    EXPECT_EQ(unacked(conn), 1);
    EXPECT_EQ(data_seqs(peer.take_all()), Seqs{1});  // still resent
    peer.send(ack_packet(1));
    EXPECT_EQ(unacked(conn), 0);
}

TEST_F(ReliableTest, FirstTransmissionAndResendsFollowTheClock) {
    use_fixed_timing();
    RawPeer peer;
    fake_clock_now = 400;  // not yet past the resend rate
    NetConn* conn = connect_to(peer);
    ASSERT_EQ(conn_send(conn, "m", 1), 0);
    EXPECT_EQ(data_seqs(peer.take_all()), Seqs{1});  // at once, whatever the clock reads
    struct Step {
        int now;
        Seqs sent;
    } steps[] = {
        {1000, {}},
        {1400, {}},   // exactly 1000 later: not yet
        {1401, {1}},  // resent
        {2401, {}},
        {2402, {1}},
        {2500, {}},
    };
    // Each transmission restarts the wait. Sent at 400, the message is due at 1401; sent again
    // then, it is not due at 2401, exactly 1000 later, but at 2402.
    for (const Step& s : steps) {
        fake_clock_now = s.now;
        // The count never changes here; the call is needed for the update that does the resending.
        EXPECT_EQ(unacked(conn), 1);
        EXPECT_EQ(data_seqs(peer.take_all()), s.sent) << "at " << s.now;
    }
}

TEST_F(ReliableTest, ASendWithRoomOnlyTransmits) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    peer.send(data_packet(1, "in"));
    // With room in the window and nothing due for resending, the send leaves the channel unread.
    // Message 1 from the peer stays there until the receive below, which is what acknowledges it.
    ASSERT_EQ(conn_send(conn, "out", 3), 0);
    std::vector<Packet> seen = peer.take_all();
    EXPECT_EQ(data_seqs(seen), Seqs{1});
    EXPECT_TRUE(ack_seqs(seen).empty());  // the channel was not read
    EXPECT_EQ(receive(conn), "in");
    EXPECT_EQ(ack_seqs(peer.take_all()), Seqs{1});
}

TEST_F(ReliableTest, ASendTakesInArrivedAcknowledgementsBeforeResending) {
    use_fixed_timing();
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    ASSERT_EQ(conn_send(conn, "first", 5), 0);
    ASSERT_EQ(conn_send(conn, "second", 6), 0);
    EXPECT_EQ(data_seqs(peer.take_all()), (Seqs{1, 2}));
    peer.send(ack_packet(1));
    fake_clock_now += 1001;  // both are due again
    // Unlike a send with nothing due, this one reads the channel although the window has room. The
    // order inside it matters: the acknowledgement of 1 is taken in, then 2 is resent, then 3 goes
    // out. Resending first would repeat 1 needlessly.
    ASSERT_EQ(conn_send(conn, "third", 5), 0);
    EXPECT_EQ(data_seqs(peer.take_all()), (Seqs{2, 3}));  // 1 was acknowledged meanwhile
    EXPECT_EQ(unacked(conn), 2);
}

TEST_F(ReliableTest, ASmallBufferGetsTheStartAndTheMessageStays) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    const std::string message = "abcdefghijklmnopqrst";
    peer.send(data_packet(1, message));
    // Filled with zeros so that the byte after the 10 copied ones ends the string compared below.
    char buffer[32] = {};
    EXPECT_EQ(conn_receive(conn, buffer, 10), -1);
    EXPECT_EQ(std::string(buffer), "abcdefghij");
    // The failed receive took nothing away: the full 20 bytes are still reported, so a caller can
    // ask for the size and try again with a larger buffer.
    EXPECT_EQ(conn_pending(conn), 20);
    EXPECT_EQ(conn_receive(conn, buffer, 20), 20);
    EXPECT_EQ(std::string(buffer, 20), message);
    // The message was handed out by the call before, so a buffer of size 0 gives 0 for nothing
    // waiting rather than -1 for too small.
    EXPECT_EQ(conn_receive(conn, buffer, 0), 0);
}

TEST_F(ReliableTest, PacketsFromAnyoneButThePeerAreIgnored) {
    RawPeer peer;
    RawPeer stranger;
    NetConn* conn = connect_to(peer);
    ASSERT_EQ(conn_send(conn, "m", 1), 0);
    // Aimed at the connection's own channel, so the packets do arrive there and differ from the
    // peer's only in their sender.
    stranger.target(channel_of(conn)->local_address);
    stranger.send(data_packet(1, "injected"));
    stranger.send(ack_packet(1));
    EXPECT_EQ(receive(conn), "(none)");
    EXPECT_EQ(unacked(conn), 1);
    EXPECT_TRUE(stranger.take_all().empty());  // no acknowledgement for the stranger
    // Uses the same number as the injected message. It is handed out only if the stranger's packet
    // did not occupy the place of message 1.
    peer.send(data_packet(1, "real"));
    EXPECT_EQ(receive(conn), "real");
}

// The local host driver's channels under a table of their own, whose
// same_host the test answers and records.
struct HostJudge {
    // The driver table holds same_host as a plain function pointer without a context argument, so
    // the answer and the record must be static. They carry over from case to case, which is why
    // the test sets both anew each time.
    static inline int answer = 1;
    static inline std::vector<std::pair<std::string, std::string>> asked;  // (sender, target)
    static int same_host(const char* sender, const char* target) {
        asked.emplace_back(sender, target);
        return answer;
    }
};

TEST_F(ReliableTest, TheDriversSameHostDecidesWhoseAcceptReplyCounts) {
    // Working on a copy leaves the shared local host driver as it was. The cases change same_host
    // in this object after registering it, so the test depends on the registered table being used
    // in place, not copied.
    NetDriver judged = *driver_lookup(DRIVER_ID_LOCAL_HOST);
    const int id = driver_register(0, &judged);
    ASSERT_NE(id, 0);
    struct Case {
        bool has_operation;
        int answer;
        int poll;
        int status;
    } cases[] = {
        {true, 0, 0, CONN_CONNECTING},  // another host: ignored, the request goes out again
        {true, 1, 1, CONN_CONNECTED},
        {false, 0, 1, CONN_CONNECTED},  // without the operation every sender is on this host
    };
    for (const Case& c : cases) {
        judged.same_host = c.has_operation ? HostJudge::same_host : nullptr;
        HostJudge::answer = c.answer;
        HostJudge::asked.clear();
        RawPeer listener;
        NetConn* conn = conn_open(id, nullptr);
        ASSERT_NE(conn, nullptr);
        ASSERT_EQ(conn_connect(conn, listener.address().c_str()), 0);
        // Empties the listener's channel, so that the count at the end of the case sees only a
        // request repeated by conn_check_connect.
        std::vector<Packet> request = listener.take_all();
        ASSERT_EQ(request.size(), 1u);
        RawPeer replier;  // answers from another address than the request went to
        replier.target(request[0].sender);
        replier.send(Bytes(8, 0));
        EXPECT_EQ(conn_check_connect(conn), c.poll) << c.has_operation << c.answer;
        EXPECT_EQ(conn->status, c.status);
        if (c.has_operation) {
            ASSERT_EQ(HostJudge::asked.size(), 1u);
            // The order of the arguments is part of the contract: first the address that replied,
            // then the one the request was sent to.
            EXPECT_EQ(HostJudge::asked[0].first, replier.address());
            EXPECT_EQ(HostJudge::asked[0].second, listener.address());
        }
        EXPECT_EQ(listener.take_all().size(), c.poll == 0 ? 1u : 0u);  // the repeated request
        conn_close(conn);
    }
}

TEST_F(ReliableTest, MalformedPacketsChangeNothing) {
    struct Case {
        const char* what;
        Bytes packet;
    } cases[] = {
        {"3 bytes", {1, 0, 0}},
        {"a bare header", {1, 0, 0, 0}},
        {"zero word, 7 bytes", {0, 0, 0, 0, 1, 0, 0}},
        {"zero word, 9 bytes", {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"a repeated accept reply", Bytes(8, 0)},
        {"empty", {}},
    };
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    ASSERT_EQ(conn_send(conn, "m", 1), 0);
    peer.take_all();
    // One connection goes through the whole table, so each packet must leave the state as the
    // previous one did. A bare header taken for message 1 would raise the waiting count, and a
    // zero word of the wrong length taken for an acknowledgement could release the message sent
    // above.
    for (const Case& c : cases) {
        peer.send(c.packet);
        EXPECT_EQ(unacked(conn), 1) << c.what;
        EXPECT_EQ(waiting(conn), 0) << c.what;
        EXPECT_TRUE(peer.take_all().empty()) << c.what;
    }
}

TEST_F(ReliableTest, AReceiverThatDrainsOneByOneDropsNothing) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    for (uint32_t s = 2; s <= 11; s++)
        peer.send(data_packet(s, std::to_string(s)));
    EXPECT_EQ(waiting(conn), 10);  // stored behind the gap and acknowledged
    peer.send(data_packet(1, "1"));
    // Only message 1 has been handed out, yet the sender may go 16 past the last acknowledged one,
    // 11 + 16 = 27. The receiver can thus face 2 to 27, which is 26 messages. A window of 16
    // counted from the next one to hand out would end at 17 and lose the rest.
    EXPECT_EQ(receive(conn), "1");
    EXPECT_EQ(ack_seqs(peer.take_all()).size(), 11u);
    // A sender whose 1 to 11 are acknowledged may run up to 27.
    for (uint32_t s = 12; s <= 27; s++)
        peer.send(data_packet(s, std::to_string(s)));
    std::vector<std::string> out;
    for (std::string m = receive(conn); m != "(none)" && out.size() < 30; m = receive(conn))
        out.push_back(m);
    std::vector<std::string> expected;
    for (int s = 2; s <= 27; s++)
        expected.push_back(std::to_string(s));
    EXPECT_EQ(out, expected);  // nothing had to wait for a resend
}

TEST_F(ReliableTest, AtMostTenPacketsAreTakenInPerUpdate) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    for (uint32_t s = 2; s <= 13; s++)  // behind a gap, so none ends the pass early
        peer.send(data_packet(s, "x"));
    EXPECT_EQ(waiting(conn), 10);
    // Twelve packets arrived: the first call took in ten, and this one takes the remaining two.
    EXPECT_EQ(waiting(conn), 12);
}

TEST_F(ReliableTest, TheReceivePassEndsOnceTheNextMessageIsIn) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    ASSERT_EQ(conn_send(conn, "m", 1), 0);
    peer.take_all();
    peer.send(data_packet(1, "one"));
    peer.send(ack_packet(1));
    peer.send(data_packet(2, "two"));
    // The pass stops at message 1 because that is the next one to hand out. The acknowledgement
    // and message 2 stay in the channel, as the single acknowledgement checked next shows.
    EXPECT_EQ(receive(conn), "one");
    EXPECT_EQ(ack_seqs(peer.take_all()), Seqs{1});
    EXPECT_EQ(receive(conn), "two");  // the rest came in with the next update
    EXPECT_EQ(unacked(conn), 0);
}

class ListenerTest : public ReliableTest {
protected:
    NetConn* listener = nullptr;
    void SetUp() override {
        // The base has to go first, because it starts the driver that conn_open needs.
        ReliableTest::SetUp();
        listener = conn_open(DRIVER_ID_LOCAL_HOST, "50");
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
    }
    // A raw requester on its own port, aimed at the listener.
    struct Requester : RawPeer {
        Requester() { target("50"); }
    };
    // Sends a request that must make a new connection answered by one accept
    // reply; the connection (null if none) and where the reply came from.
    NetConn* accept_request(Requester& a, uint32_t id, std::string& reply_from) {
        a.send(connect_request(id));
        // The accept reads the request and answers it within the same call, so the reply can be
        // collected right after it. The checks here are EXPECT ones because ASSERT can't be used
        // in a function that returns a value.
        NetConn* conn = conn_accept(listener);
        EXPECT_NE(conn, nullptr);
        if (conn) {
            EXPECT_EQ(conn_peer_address(conn), a.address());
        }
        std::vector<Packet> reply = a.take_all();
        EXPECT_EQ(reply.size(), 1u);
        if (reply.size() != 1 || reply[0].bytes != Bytes(8, 0))
            return nullptr;
        // The reply comes from the new connection's own channel, not from port 50. Messages for
        // the connection have to be aimed at this address, which is set only on success.
        reply_from = reply[0].sender;
        return conn;
    }
};

TEST_F(ListenerTest, RepeatedRequestsMakeOneConnectionPerIdAndAddress) {
    Requester a, b;
    a.send(connect_request(7));
    NetConn* first = conn_accept(listener);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(conn_peer_address(first), a.address());
    std::vector<Packet> reply = a.take_all();
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].bytes, Bytes(8, 0));

    a.send(connect_request(7));  // a repeat: answered again from the same channel
    // Null does not mean that nothing happened: the repeat was answered once more, since the
    // requester may have missed the first reply.
    EXPECT_EQ(conn_accept(listener), nullptr);
    std::vector<Packet> again = a.take_all();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].sender, reply[0].sender);

    b.send(connect_request(7));  // same id, other address: a second connection
    NetConn* second = conn_accept(listener);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(conn_peer_address(second), b.address());
    a.send(connect_request(8));  // other id, same address: a third
    EXPECT_NE(conn_accept(listener), nullptr);
    EXPECT_EQ(conn_accept(listener), nullptr);
}

TEST_F(ListenerTest, MalformedRequestsAreIgnoredUnanswered) {
    Bytes request = connect_request(1);
    Bytes long_request = request;
    long_request.push_back(0);
    Bytes bad_zero = request;
    // The tag's letters fill offsets 0 to 6, so this spoils just the zero byte that ends it.
    bad_zero[7] = '!';
    Bytes bad_tag = request;
    bad_tag[0] = 'C';
    struct Case {
        const char* what;
        Bytes packet;
    } cases[] = {
        {"11 bytes", Bytes(request.begin(), request.end() - 1)},
        {"13 bytes", long_request},
        {"no zero byte at offset 7", bad_zero},
        {"another tag", bad_tag},
        {"a data packet", data_packet(1, "connect")},
        {"empty", {}},
    };
    Requester a;
    for (const Case& c : cases) {
        a.send(c.packet);
        EXPECT_EQ(conn_accept(listener), nullptr) << c.what;
        EXPECT_TRUE(a.take_all().empty()) << c.what;
    }
}

TEST_F(ListenerTest, ARepeatAfterTheAcceptedConnectionClosedIsANewConnection) {
    Requester a;
    a.send(connect_request(3));
    NetConn* first = conn_accept(listener);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(a.take_all().size(), 1u);
    // Closing also ends the listener's memory of this id and address; otherwise the same request
    // would be answered as a repeat and no connection would come out.
    ASSERT_EQ(conn_close(first), 0);

    a.send(connect_request(3));
    NetConn* second = conn_accept(listener);
    ASSERT_NE(second, nullptr);
    std::vector<Packet> reply = a.take_all();
    ASSERT_EQ(reply.size(), 1u);
    // Data goes to the accepted connection's channel, whose address is known from the sender of
    // the reply.
    a.target(reply[0].sender);
    a.send(data_packet(1, "hi"));
    EXPECT_EQ(receive(second), "hi");

    // Closing the listener first leaves the accepted connection usable.
    ASSERT_EQ(conn_close(listener), 0);
    a.send(data_packet(2, "still"));
    EXPECT_EQ(receive(second), "still");
    EXPECT_EQ(conn_close(second), 0);
}

TEST_F(ListenerTest, ARepeatOnceTheConnectionHeardItsPeerIsANewConnection) {
    // A client that restarts on the same address starts again at the same
    // connect id; once the first connection has heard from its peer, the
    // same request must join a connection of its own.
    Requester a;
    std::string first_side;
    NetConn* first = accept_request(a, 0, first_side);
    ASSERT_NE(first, nullptr);
    a.target(first_side);
    a.send(data_packet(1, "old 1"));
    a.send(data_packet(2, "old 2"));
    // Hearing the peer happens when the connection reads its channel, so the packets alone are not
    // enough. "old 2" is left for later, to show that the second connection does not disturb it.
    EXPECT_EQ(receive(first), "old 1");
    // Clears the acknowledgements, because accept_request expects exactly one packet, the accept
    // reply.
    a.take_all();

    a.target("50");
    std::string second_side;
    NetConn* second = accept_request(a, 0, second_side);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second_side, first_side);  // from the new connection's own channel

    // Until the new connection hears its peer, the request is a repeat of it.
    a.send(connect_request(0));
    EXPECT_EQ(conn_accept(listener), nullptr);
    std::vector<Packet> again = a.take_all();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].sender, second_side);

    // The restarted client's messages start at 1 again and all arrive.
    a.target(second_side);
    a.send(data_packet(1, "new 1"));
    a.send(data_packet(2, "new 2"));
    EXPECT_EQ(receive(second), "new 1");
    EXPECT_EQ(receive(second), "new 2");
    // The old connection stays open with what it had, for its owner to close.
    EXPECT_NE(conn_peer_address(first), nullptr);
    EXPECT_EQ(receive(first), "old 2");
    EXPECT_EQ(receive(first), "(none)");
    EXPECT_EQ(conn_close(first), 0);
    EXPECT_EQ(conn_close(second), 0);
}

TEST_F(ListenerTest, ConnectCloseCyclesKeepMemoryFlat) {
    // Every cycle takes a new connect id, so an entry left behind by a closed
    // connection would stay in the listener's list for good.
    auto cycle = [&] {
        NetConn* client = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
        if (!client || conn_connect(client, "50") != 0)
            return false;
        NetConn* server = conn_accept(listener);
        const bool joined = server && conn_check_connect(client) == 1;
        conn_close(server);
        conn_close(client);
        return joined;
    };
    int failed = 0;
    // These rounds come before the first reading, so that memory which is taken once and then kept
    // does not count as growth.
    for (int i = 0; i < 2000; i++)
        failed += !cycle();
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 100000; i++)
        failed += !cycle();
    const size_t after = mallinfo2().uordblks;
    EXPECT_EQ(failed, 0);
    // Entries left behind would take several megabytes; allocator noise is far less.
    EXPECT_LT(after, before + 512 * 1024) << "heap grew from " << before << " to " << after << " bytes";
    const auto* lrc = static_cast<ReliableConn*>(listener->driver_data);
    // After 102000 cycles the list must not reach beyond its first entry.
    EXPECT_EQ(lrc->pending->next, nullptr);
}

TEST_F(ListenerTest, MessageOperationsOnAListenerLeaveRequestsAlone) {
    Requester a;
    a.send(connect_request(1));
    // The request is still unread in the channel at this point. If this call or the send took
    // packets in as messages, the request would be gone and the accept below would return null.
    EXPECT_EQ(conn_pending(listener), 0);
    EXPECT_EQ(conn_send(listener, "x", 1), -1);
    EXPECT_NE(conn_accept(listener), nullptr);
}

TEST_F(ReliableTest, TwoConnectionsInOneProcessExchangeMessages) {
    NetConn* listener = conn_open(DRIVER_ID_LOCAL_HOST, "");
    ASSERT_EQ(conn_listen(listener), 0);
    const ConnPair pair = join_listener(listener, ":0");
    ASSERT_NE(pair.client, nullptr);
    NetConn* client = pair.client;
    NetConn* server = pair.server;

    constexpr int COUNT = 500;
    int sent[2] = {}, got[2] = {};
    NetConn* ends[2] = {client, server};
    const Deadline deadline(20);
    // Three things end the loop: both counts reached, too many rounds, or the deadline. In the
    // last two cases the counts checked at the end show how far each direction got.
    for (int round = 0; round < 100000 && (got[0] < COUNT || got[1] < COUNT) && !deadline.passed(); round++) {
        for (int e = 0; e < 2; e++) {
            char text[16];
            int n = snprintf(text, sizeof text, "%d:%d", e, sent[e]);
            // The number advances only when the send was accepted. With the window full, the same
            // text is built and tried again in the next round, so no number is skipped.
            if (sent[e] < COUNT && conn_send(ends[e], text, n) == 0)
                sent[e]++;
            char buffer[16];
            // got[e] counts what end e sent, though it is read at the other end. Draining until
            // nothing is left also acknowledges the messages, which makes room for the sender's
            // next ones.
            while ((n = conn_receive(ends[1 - e], buffer, sizeof buffer)) > 0) {
                ASSERT_EQ(std::string(buffer, n), std::to_string(e) + ":" + std::to_string(got[e]));
                got[e]++;
            }
        }
    }
    EXPECT_EQ(got[0], COUNT);
    EXPECT_EQ(got[1], COUNT);
}

}  // namespace
