// The internet driver on 127.0.0.1 with system-chosen ports: address texts,
// targets, channel traffic, oversized datagrams, and reliable connections
// between a listening and a connecting connection.
#include "net/internal/built_in_drivers.h"
#include "net/internal/internet.h"
#include "net/internal/reliable.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string>
#include <unistd.h>

namespace {

TEST(InternetAddress, ParsingHostsAndPorts) {
    constexpr uint32_t INVALID = INET_INVALID_HOST;
    struct Case {
        std::string text;
        uint32_t host;
        int port;
    } cases[] = {
        {"10.0.0.7", 0x0A000007, 0},
        {"10.0.0.7:0", 0x0A000007, 0},
        {"10.0.0.7:700", 0x0A000007, 700},
        {"10.0.0.300:700", 0x0A00002C, 700},  // groups wrap modulo 256
        {"256.1.1.1:1", 0x00010101, 1},
        {"1..2.3", 0x01000203, 0},  // an empty group is 0
        {":700", 0, 700},
        {"", 0, 0},
        {"127.0.0.1:65535", 0x7F000001, 65535},
        {"127.0.0.1:80x", 0x7F000001, 80},
        {"127.0.0.1:x", 0x7F000001, 0},
        {"1.2.3", INVALID, 0},
        {"1.2.3.4.5", INVALID, 0},
        {"host:700", INVALID, 700},
        {"1.2.3.4 :7", INVALID, 7},
        {"-1.2.3.4", INVALID, 0},
        {"255.255.255.255", INVALID, 0},  // the all-ones host reads as invalid
        {"1.2.3.4:65536", INVALID, 0},
        {"1.2.3.4:-5", INVALID, 0},
        // Only the first 63 characters count: the port falls outside them.
        {std::string("1.2.3.4") + std::string(56, '.') + ":9", INVALID, 0},
        {std::string("001.002.003.004:") + std::string(40, '0') + "77", 0x01020304, 77},
        {std::string("001.002.003.004:") + std::string(47, '0') + "77", 0x01020304, 0},
    };
    for (const Case& c : cases) {
        // The port starts at -1, which no row expects, so a row expecting 0 passes only if the
        // parser really stored a port.
        uint32_t host = 0;
        int port = -1;
        inet_parse_address(c.text.c_str(), &host, &port);
        EXPECT_EQ(host, c.host) << c.text;
        // Ports of invalid hosts are not compared, so the 700 and 7 in those rows promise nothing
        // to callers.
        if (c.host != INVALID) {
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

// Rows are written in host order and converted at the call, because the formatter takes network
// order. Host 0 prints as nothing before the colon, while port 0 is still printed. The all-ones
// host formats normally although the parser reads that text as invalid, so formatting and parsing
// are not exact inverses.
TEST(InternetAddress, FormattingFromNetworkOrder) {
    struct Case {
        uint32_t host;
        uint16_t port;
        const char* text;
    } cases[] = {
        {0xC0A80105, 24785, "192.168.1.5:24785"},
        {0, 24785, ":24785"},
        {0x7F000001, 0, "127.0.0.1:0"},
        {0xFFFFFFFF, 65535, "255.255.255.255:65535"},
        {0x0A00002C, 700, "10.0.0.44:700"},
    };
    for (const Case& c : cases) {
        char out[NET_ADDRESS_SIZE];
        inet_format_address(out, htonl(c.host), htons(c.port));
        EXPECT_STREQ(out, c.text);
    }
}

TEST(InternetAddress, SameHostComparesHostsNotPorts) {
    struct Case {
        const char* sender;
        const char* target;
        bool same;
    } cases[] = {
        {"127.0.0.1:4000", "127.0.0.1:24785", true},
        {"10.0.0.44:1", "10.0.0.300:700", true},  // the target as the driver reads it
        {"10.0.0.7:24785", "010.000.000.007", true},
        {"127.0.0.2:24785", "127.0.0.1:24785", false},
        {"10.0.0.8:24785", "10.0.0.7:24785", false},
        {"127.0.0.1:9", ":24785", true},  // any address reaches this machine through loopback
        {"127.0.0.2:9", ":24785", false},
        {":9", "127.0.0.1:1", false},
        {"host:1", "host:1", false},  // an invalid host matches nothing
        {"", "", false},
    };
    // The driver's same_host operation, which the reliable layer asks, answers alike.
    ASSERT_NE(internet_driver.same_host, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(inet_same_host(c.sender, c.target) != 0, c.same) << c.sender << " / " << c.target;
        EXPECT_EQ(internet_driver.same_host(c.sender, c.target) != 0, c.same) << c.sender << " / " << c.target;
    }
}

class InternetTest : public NetTest {
protected:
    // The base setup must come first, as the driver is started on top of it. A failed assertion
    // here keeps the test body from running.
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    }
    // With a null binding the system picks a free port, so these tests need no fixed port and can
    // run beside others.
    static NetChannel* open_any() { return channel_open(DRIVER_ID_WINSOCK_WIN, nullptr); }
    // Relies on the local address holding a colon, as the driver's "host:port" texts do; the
    // search result is used unchecked.
    static int port_of(const NetChannel* chan) { return atoi(strchr(chan->local_address, ':') + 1); }
    static std::string loopback(const NetChannel* chan) { return "127.0.0.1:" + std::to_string(port_of(chan)); }
    // Waits (bounded) for a datagram; "(none)" when none came within 2 s.
    static std::string take(NetChannel* chan, int max = 2048, std::string* sender = nullptr) {
        char buffer[2048];
        char from[NET_ADDRESS_SIZE] = "";
        for (int i = 0; i < 2000; i++) {
            // Receive returns a negative number both for an empty channel and for a datagram that
            // is too long. Asking for pending data first lets a negative result below be reported
            // as "(refused)" and not as "(none)".
            if (channel_pending(chan)) {
                const int n = channel_receive(chan, buffer, max, from);
                if (sender)
                    *sender = from;
                return n < 0 ? "(refused)" : std::string(buffer, n);
            }
            usleep(1000);
        }
        return "(none)";
    }
};

TEST_F(InternetTest, NullBindingTakesAnyAddressAndASystemPort) {
    NetChannel* chan = open_any();
    ASSERT_NE(chan, nullptr);
    EXPECT_EQ(chan->local_address[0], ':');
    EXPECT_GT(port_of(chan), 0);
    // A null binding does not fall back to the default port, unlike a binding text that leaves the
    // port out.
    EXPECT_NE(port_of(chan), 24785);
    EXPECT_EQ(channel_open(DRIVER_ID_WINSOCK_WIN, "host:700"), nullptr);  // invalid host: binding fails
    EXPECT_EQ(channel_open(DRIVER_ID_WINSOCK_WIN, "1.2.3:700"), nullptr);
}

TEST_F(InternetTest, TargetsAreCheckedAndABadOneKeepsThePrevious) {
    NetChannel* a = open_any();
    NetChannel* b = open_any();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(channel_send(a, "x", 1), 1);  // no target yet: nothing sent
    struct Case {
        const char* text;
        int result;
    } cases[] = {{"1.2.3", 1}, {"1.2.3.4.5", 1}, {"host:700", 1}, {"255.255.255.255", 1}, {":700", 0},
                 {"10.0.0.300:700", 0}};
    // The last two rows are accepted and really change the target, so the loopback target has to
    // be set again before anything is sent.
    for (const Case& c : cases)
        EXPECT_EQ(channel_set_target(a, c.text), c.result) << c.text;
    ASSERT_EQ(channel_set_target(a, loopback(b).c_str()), 0);
    // Only delivery of "kept" to b proves that the refused text left the old target in place; the
    // return value alone would not.
    EXPECT_EQ(channel_set_target(a, "nonsense"), 1);
    ASSERT_EQ(channel_send(a, "kept", 4), 0);
    std::string sender;
    EXPECT_EQ(take(b, 2048, &sender), "kept");
    EXPECT_EQ(sender, loopback(a));
}

TEST_F(InternetTest, SenderTextFollowsEachPacketsSender) {
    NetChannel* a = open_any();
    NetChannel* c = open_any();
    NetChannel* b = open_any();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(channel_set_target(a, loopback(b).c_str()), 0);
    ASSERT_EQ(channel_set_target(c, loopback(b).c_str()), 0);
    // The order holds repeats and changes in both directions. Both senders share one host and
    // differ only in port, so a sender text kept from an earlier packet would show up as a wrong
    // port.
    NetChannel* order[] = {a, a, c, a, c, c};
    for (NetChannel* from : order) {
        ASSERT_EQ(channel_send(from, "p", 1), 0);
        std::string sender;
        EXPECT_EQ(take(b, 2048, &sender), "p");
        EXPECT_EQ(sender, loopback(from));
    }
}

TEST_F(InternetTest, ReceiveGivesMinusOneWhenEmptyAndRefusesLongDatagrams) {
    NetChannel* a = open_any();
    NetChannel* b = open_any();
    char buffer[64];
    EXPECT_EQ(channel_pending(b), 0);
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, nullptr), -1);
    ASSERT_EQ(channel_set_target(a, loopback(b).c_str()), 0);
    const std::string hundred(100, 'h');
    ASSERT_EQ(channel_send(a, hundred.data(), 100), 0);
    // Both datagrams are queued before the first read. If the refused one stayed in the queue, the
    // second read would meet it again and never reach "small".
    ASSERT_EQ(channel_send(a, "small", 5), 0);
    EXPECT_EQ(take(b, 50), "(refused)");  // longer than the buffer: refused and consumed
    EXPECT_EQ(take(b, 50), "small");
    ASSERT_EQ(channel_send(a, hundred.data(), 100), 0);
    EXPECT_EQ(take(b, 100), hundred);  // exactly fits
    EXPECT_EQ(channel_receive(b, buffer, sizeof buffer, nullptr), -1);
}

TEST_F(InternetTest, ListeningAndConnectingConnectionsExchangeMessages) {
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const char* listen_address = static_cast<ReliableConn*>(listener->driver_data)->channel->local_address;
    const std::string target = "127.0.0.1" + std::string(strchr(listen_address, ':'));
    const ConnPair pair = join_listener(listener, target.c_str(), 500);
    ASSERT_NE(pair.client, nullptr);
    NetConn* client = pair.client;
    NetConn* server = pair.server;
    // A reverse search limited to position 0 is a prefix test: it gives 0 only if the text starts
    // with the loopback host.
    EXPECT_EQ(std::string(conn_peer_address(server)).rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(std::string(conn_peer_address(client)).rfind("127.0.0.1:", 0), 0u);
    EXPECT_NE(std::string(conn_peer_address(client)), target);  // the server's own channel for this peer

    constexpr int COUNT = 300;
    NetConn* ends[2] = {client, server};
    // Both arrays are indexed by the sending end: got[0] counts what the client sent and the
    // server received.
    int sent[2] = {}, got[2] = {};
    const Deadline deadline(20);
    for (int round = 0; round < 200000 && (got[0] < COUNT || got[1] < COUNT) && !deadline.passed(); round++) {
        for (int e = 0; e < 2; e++) {
            char text[100];
            // The number and its terminator overwrite only the front of the filler. Message 12
            // from the client is "12", a zero byte, then 'a' up to byte 99, so the receiver can
            // check order, length and sender separately.
            memset(text, 'a' + e, sizeof text);
            snprintf(text, sizeof text, "%d", sent[e]);
            // The counter moves only when the send is accepted. A refused message is offered again
            // with the same number next round, which keeps the sequence free of gaps.
            if (sent[e] < COUNT && conn_send(ends[e], text, sizeof text) == 0)
                sent[e]++;
            char buffer[128];
            int n;
            while ((n = conn_receive(ends[1 - e], buffer, sizeof buffer)) > 0) {
                ASSERT_EQ(n, 100);
                ASSERT_EQ(atoi(buffer), got[e]);
                ASSERT_EQ(buffer[99], 'a' + e);
                got[e]++;
            }
        }
    }
    EXPECT_EQ(got[0], COUNT);
    EXPECT_EQ(got[1], COUNT);
}

TEST_F(InternetTest, AFullWindowOfTheLargestMessagesArrivesWithoutAResend) {
    // The clock stands still, so nothing is ever resent: each message must
    // arrive from its first transmission, though neither end reads until a
    // whole window is in flight both ways.
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const std::string target = loopback(static_cast<ReliableConn*>(listener->driver_data)->channel);
    const ConnPair pair = join_listener(listener, target.c_str(), 500);
    ASSERT_NE(pair.client, nullptr);
    NetConn* ends[2] = {pair.client, pair.server};
    constexpr int WINDOW = 16;
    for (int e = 0; e < 2; e++) {
        for (int i = 0; i < WINDOW; i++) {
            // Each message is filled with its own byte: 'A' to 'P' from the client and the next 16
            // codes from the server. A message in the wrong place or from the wrong end is
            // therefore visible in its first byte.
            const std::string message(RELIABLE_MESSAGE_MAX, static_cast<char>('A' + e * WINDOW + i));
            // All 16 sends must be accepted before anyone reads, so the window has to hold 16
            // messages of the largest size.
            ASSERT_EQ(conn_send(ends[e], message.data(), RELIABLE_MESSAGE_MAX), 0);
        }
    }
    static char buffer[RELIABLE_MESSAGE_MAX];
    int got[2] = {};
    const Deadline deadline(10);
    while ((got[0] < WINDOW || got[1] < WINDOW) && !deadline.passed()) {
        for (int e = 0; e < 2; e++) {
            const int n = conn_receive(ends[1 - e], buffer, sizeof buffer);
            // Zero means nothing has arrived yet. A negative result goes on to the length check
            // and fails there.
            if (n == 0)
                continue;
            ASSERT_EQ(n, RELIABLE_MESSAGE_MAX);
            ASSERT_EQ(buffer[0], static_cast<char>('A' + e * WINDOW + got[e]));
            // Comparing the last byte with the first shows that the tail of the message arrived
            // too.
            ASSERT_EQ(buffer[n - 1], buffer[0]);
            got[e]++;
        }
        usleep(100);
    }
    EXPECT_EQ(got[0], WINDOW);
    EXPECT_EQ(got[1], WINDOW);
    // Starting at -1 makes the loop run at least once and keeps an unset count from passing as
    // zero.
    int unacked[2] = {-1, -1};
    // Reading the counts is the only library call in this loop, so acknowledgements still on their
    // way must be taken in by it. The wait ends after about two seconds.
    for (int round = 0; round < 2000 && (unacked[0] != 0 || unacked[1] != 0); round++) {
        for (int e = 0; e < 2; e++)
            conn_counts(ends[e], nullptr, &unacked[e]);
        usleep(1000);
    }
    EXPECT_EQ(unacked[0], 0);
    EXPECT_EQ(unacked[1], 0);
}

}  // namespace
