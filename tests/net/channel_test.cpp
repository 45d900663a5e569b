// Channels: opening on working, empty and missing drivers, closing, targets,
// and the closing of every open channel at shutdown.
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/probe_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The cases drive channels through the public calls and then compare results with the call counts
// that the probe driver keeps in the global probes array. SetUp clears that array, runs the base
// set-up and registers probe driver 0, whose id the cases open channels on. Cases that need a
// failing driver register a second probe, and those about shutdown stop the library themselves and
// read the counts afterwards. The last case does without the fixture, because it needs the library
// not started.
class ChannelTest : public NetTest {
protected:
    int probe_id = 0;
    void SetUp() override {
        probes_reset();
        NetTest::SetUp();
        probe_id = driver_register(0, probe_driver(0));
        ASSERT_NE(probe_id, 0);
    }
};

TEST_F(ChannelTest, NoNetworkChannelSwallowsEverything) {
    NetChannel* chan = channel_open(DRIVER_ID_NO_NETWORK, nullptr);
    ASSERT_NE(chan, nullptr);
    EXPECT_STREQ(channel_local_address(chan), "(n/a)");
    EXPECT_EQ(channel_driver_id(chan), DRIVER_ID_NO_NETWORK);
    EXPECT_EQ(channel_set_target(chan, "anything"), 0);
    EXPECT_EQ(channel_send(chan, "abc", 3), 0);
    // Both buffers hold known text beforehand, so a receive that returns 0 but still writes data
    // or a sender address is noticed.
    char buffer[8] = "intact";
    char sender[NET_ADDRESS_SIZE] = "unset";
    EXPECT_EQ(channel_receive(chan, buffer, sizeof buffer, sender), 0);
    EXPECT_STREQ(buffer, "intact");
    EXPECT_STREQ(sender, "unset");
    EXPECT_EQ(channel_pending(chan), 0);
    EXPECT_EQ(channel_close(chan), 0);
}

TEST_F(ChannelTest, OpeningFailsWithoutLeavingAnythingInTheList) {
    // Any result other than 0 makes the driver's open fail; it is set before the channel is
    // opened.
    probes[1].open_channel_result = 4;
    const int failing_id = driver_register(0, probe_driver(1));
    struct Case {
        const char* what;
        int id;
    } cases[] = {
        {"placeholder without open_channel", DRIVER_ID_SERIAL_LINUX},
        {"unregistered id", 20},
        {"driver whose open_channel fails", failing_id},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channel_open(c.id, nullptr), nullptr) << c.what;
    // Only the third case gets as far as probe 1, hence a single call.
    EXPECT_EQ(probes[1].open_channel_calls, 1);
    // Nothing of the failed attempts is closed at shutdown.
    netlib_stop();
    EXPECT_EQ(probes[1].close_channel_calls, 0);
}

TEST_F(ChannelTest, ClosingWhatIsNotOpenReturnsOne) {
    NetChannel* chan = channel_open(probe_id, "here");
    ASSERT_NE(chan, nullptr);
    EXPECT_STREQ(channel_local_address(chan), "probe0:here");
    EXPECT_EQ(channel_close(chan), 0);
    EXPECT_EQ(probes[0].close_channel_calls, 1);
    EXPECT_EQ(channel_close(chan), 1);  // closed before: the list no longer holds it
    // A zeroed channel that was never opened is refused like a closed one: being in the list of
    // open channels decides.
    NetChannel never_opened{};
    EXPECT_EQ(channel_close(&never_opened), 1);
    EXPECT_EQ(channel_close(nullptr), 1);
    EXPECT_EQ(channel_local_address(nullptr), nullptr);
    EXPECT_EQ(channel_driver_id(nullptr), -1);
    // Still 1: none of the refused closes reached the driver.
    EXPECT_EQ(probes[0].close_channel_calls, 1);
}

// At most 127 characters are kept, so 128 b's come back as 127. The driver's result is passed on
// unchanged, as the 3 for the 400 c's shows, and the cut text is stored all the same.
TEST_F(ChannelTest, TargetTextIsStoredBoundedEvenWhenTheDriverRejectsIt) {
    NetChannel* chan = channel_open(probe_id, nullptr);
    ASSERT_NE(chan, nullptr);
    struct Case {
        std::string text;
        int driver_result;
        std::string stored;
    } cases[] = {
        {"short", 0, "short"},
        {std::string(127, 'a'), 0, std::string(127, 'a')},
        {std::string(128, 'b'), 0, std::string(127, 'b')},
        {std::string(400, 'c'), 3, std::string(127, 'c')},
        {"", 0, ""},
    };
    // All cases use one channel, so each text must fully replace the one before; the empty text
    // comes right after 127 stored c's.
    for (const Case& c : cases) {
        probes[0].set_target_result = c.driver_result;
        EXPECT_EQ(channel_set_target(chan, c.text.c_str()), c.driver_result);
        EXPECT_EQ(std::string(chan->target_address), c.stored);
    }
}

TEST_F(ChannelTest, ShutdownClosesEveryOpenChannelOnceAndStartsAgain) {
    NetChannel* kept[3];
    for (NetChannel*& chan : kept)
        ASSERT_NE(chan = channel_open(probe_id, nullptr), nullptr);
    NetChannel* closed = channel_open(probe_id, nullptr);
    ASSERT_EQ(channel_close(closed), 0);
    // This channel is also open at shutdown, but belongs to another driver and so adds nothing to
    // the probe's count.
    ASSERT_NE(channel_open(DRIVER_ID_NO_NETWORK, nullptr), nullptr);
    EXPECT_EQ(netlib_stop(), 0);
    EXPECT_EQ(probes[0].close_channel_calls, 4);  // three at shutdown, one before

    ASSERT_EQ(netlib_start(), 0);
    NetChannel* again = channel_open(DRIVER_ID_NO_NETWORK, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(channel_close(again), 0);
}

TEST(ChannelWithoutLibrary, OperationsBeforeStartFailQuietly) {
    EXPECT_EQ(channel_open(DRIVER_ID_NO_NETWORK, nullptr), nullptr);
    EXPECT_EQ(channel_close(nullptr), 1);
}

}  // namespace
