// The local host driver: port numbering, address texts, the ring of 16,
// the 512-byte limit, truncating receive, sender texts and its settings.
#include "net/internal/local_host.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Starts the local host driver for each test. Packets pass between channels without a wait, so a
// read straight after a send either finds the packet or proves it was not queued.
class LocalHostTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    }
    static NetChannel* open(const char* binding) { return channel_open(DRIVER_ID_LOCAL_HOST, binding); }
    // The 600-byte buffer exceeds the driver's 512-byte limit, so by default nothing is cut; a
    // test passes a smaller max to see truncation. A max above 600 would overrun the buffer.
    static std::string take(NetChannel* chan, int max = 600, std::string* sender = nullptr) {
        char buffer[600];
        char from[NET_ADDRESS_SIZE] = "";
        const int n = channel_receive(chan, buffer, max, from);
        if (sender)
            *sender = from;
        return n < 0 ? "(none)" : std::string(buffer, n);
    }
};

// One leading colon is optional, then digits are read up to the first other character, so "12abc"
// is 12. An empty text means 0, but a text with no digit where one is due, or a number too large,
// gives -1.
TEST(LocalHostAddress, PortTexts) {
    struct Case {
        const char* text;
        int port;
    } cases[] = {
        {"", 0}, {":0", 0}, {"7", 7}, {":7", 7}, {"12abc", 12}, {"x", -1}, {":x", -1}, {"-1", -1}, {"::7", -1},
        {" 7", -1}, {"99999999999", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(local_parse_port(c.text), c.port) << '"' << c.text << '"';
}

TEST_F(LocalHostTest, AutomaticPortsCountUpFromTheLastOneGiven) {
    NetChannel* one = open(nullptr);
    NetChannel* two = open(nullptr);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_STREQ(channel_local_address(one), "1");
    EXPECT_STREQ(channel_local_address(two), "2");
    // Port 1 is free from here on, yet the next automatic port is 3, as the search does not return
    // to lower free ports.
    channel_close(one);
    NetChannel* three = open(nullptr);
    EXPECT_STREQ(channel_local_address(three), "3");  // the search starts at 2, still in use
    channel_close(three);
    channel_close(two);
    // The search begins at the last port given, not one past it: 3 was given last and is free
    // again, so it is reused.
    NetChannel* again = open(nullptr);
    EXPECT_STREQ(channel_local_address(again), "3");
    NetChannel* bound = open("4");
    NetChannel* next = open(nullptr);
    EXPECT_STREQ(channel_local_address(next), "5");  // 3 and 4 in use
    channel_close(bound);
    channel_close(next);
}

TEST_F(LocalHostTest, BindingsAndTargets) {
    struct Case {
        const char* text;
        const char* local;  // nullptr: the binding is refused
    } cases[] = {{"", "0"}, {":0", "0"}, {"7", "7"}, {":7", "7"}, {"x", nullptr}, {":x", nullptr}, {"-1", nullptr}};
    for (const Case& c : cases) {
        NetChannel* chan = open(c.text);
        if (!c.local) {
            EXPECT_EQ(chan, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(chan, nullptr) << c.text;
        EXPECT_STREQ(channel_local_address(chan), c.local);
        // Each text accepted as a binding is accepted as a target as well.
        EXPECT_EQ(channel_set_target(chan, c.text), 0);
        channel_close(chan);
    }
    NetChannel* chan = open("20");
    NetChannel* receiver = open("21");
    ASSERT_EQ(channel_set_target(chan, "21"), 0);
    // This driver refuses a target with -1 where the internet driver gives 1, so callers should
    // compare with 0.
    EXPECT_EQ(channel_set_target(chan, "bad"), -1);  // the previous target stays
    channel_send(chan, "x", 1);
    EXPECT_EQ(take(receiver), "x");
    EXPECT_EQ(channel_set_target(chan, "99"), 0);  // need not exist yet
}

TEST_F(LocalHostTest, WithoutATargetPacketsGoNowhere) {
    // A channel on port 0 is open to catch a missing target being treated as port 0. The send
    // still reports success.
    NetChannel* zero = open("0");
    NetChannel* chan = open(nullptr);
    EXPECT_EQ(channel_send(chan, "lost", 4), 0);
    EXPECT_EQ(channel_pending(zero), 0);
    EXPECT_EQ(channel_pending(chan), 0);
}

TEST_F(LocalHostTest, TheRingKeepsSixteenPackets) {
    NetChannel* receiver = open("9");
    NetChannel* sender = open(nullptr);
    channel_set_target(sender, "9");
    // All 17 sends return 0, including the one dropped on the full ring, so a sender cannot learn
    // of the loss from the result.
    for (int i = 0; i < 17; i++) {
        const char byte = static_cast<char>('a' + i);
        EXPECT_EQ(channel_send(sender, &byte, 1), 0) << i;
    }
    std::string got;
    // The size limit ends the loop even if the ring kept handing out packets.
    for (std::string p = take(receiver); p != "(none)" && got.size() < 20; p = take(receiver))
        got += p;
    EXPECT_EQ(got, "abcdefghijklmnop");  // the seventeenth was dropped
    EXPECT_EQ(channel_send(sender, "q", 1), 0);
    EXPECT_EQ(take(receiver), "q");  // room again once read
}

TEST_F(LocalHostTest, SizesTruncationAndSenderText) {
    NetChannel* receiver = open("8");
    NetChannel* sender = open("3");
    channel_set_target(sender, "8");
    const std::string full(512, 'z');
    EXPECT_EQ(channel_send(sender, std::string(513, 'y').data(), 513), -1);
    // The refused 513-byte packet must leave nothing behind, not even a shortened one.
    EXPECT_EQ(channel_pending(receiver), 0);
    EXPECT_EQ(channel_send(sender, full.data(), 512), 0);
    EXPECT_EQ(channel_pending(receiver), 1);
    std::string from;
    EXPECT_EQ(take(receiver, 600, &from), full);
    EXPECT_EQ(from, "3");

    const std::string hundred(100, 'h');
    channel_send(sender, hundred.data(), 100);
    channel_send(sender, "next", 4);
    // Truncation uses up the whole packet: the read returns 10 bytes and the next one starts at
    // "next". The internet driver refuses such a packet instead.
    EXPECT_EQ(take(receiver, 10), std::string(10, 'h'));  // the rest is lost
    EXPECT_EQ(take(receiver), "next");
    EXPECT_EQ(take(receiver), "(none)");
}

TEST_F(LocalHostTest, ChannelsOnOnePortShareItsRing) {
    NetChannel* a = open("6");
    NetChannel* b = open("6");
    NetChannel* sender = open(nullptr);
    channel_set_target(sender, "6");
    channel_send(sender, "1", 1);
    channel_send(sender, "2", 1);
    // Either channel may take the oldest packet, and a packet read by one is gone for the other.
    EXPECT_EQ(take(b), "1");
    EXPECT_EQ(take(a), "2");
    channel_close(a);
    channel_send(sender, "3", 1);
    EXPECT_EQ(take(b), "3");  // the port lives while a channel is open on it
    channel_close(b);
    NetChannel* fresh = open("6");
    // The sender's target is still "6" and reaches the reopened port without being set again,
    // since it names a port and not a particular channel.
    channel_send(sender, "4", 1);
    channel_close(fresh);
    NetChannel* later = open("6");
    EXPECT_EQ(take(later), "(none)");  // the port went with its last channel, packets too
}

// Does without the fixture, which would already have started the driver. It therefore sets the
// clock, starts the library and stops it itself, and the stop must succeed with a channel still
// open.
TEST(LocalHostNotStarted, ChannelsNeedTheDriverStarted) {
    netlib_set_clock(fake_clock);
    ASSERT_EQ(netlib_start(), 0);
    EXPECT_EQ(channel_open(DRIVER_ID_LOCAL_HOST, nullptr), nullptr);
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    EXPECT_NE(channel_open(DRIVER_ID_LOCAL_HOST, nullptr), nullptr);
    EXPECT_EQ(netlib_stop(), 0);
}

}  // namespace
