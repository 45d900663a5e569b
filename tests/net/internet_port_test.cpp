// Internet driver bindings that take fixed ports (the default 24785, 500,
// 501): any address or 127.0.0.1, "+" and "-" for address reuse, and the
// default port, as set by the program, for bindings and targets without
// one. CTest runs these under one resource lock.
#include "net/internal/internet.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

class InternetPortTest : public NetTest {
protected:
    void SetUp() override {
        inet_settings = {24785, 0, 0};
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    }
    static NetChannel* open(const char* binding) { return channel_open(DRIVER_ID_WINSOCK_WIN, binding); }
    // Sends one byte to `target` and waits (bounded) for it at `server`: the bytes that came, -1 for none.
    static int send_and_receive(NetChannel* client, const char* target, NetChannel* server) {
        if (channel_set_target(client, target) != 0 || channel_send(client, "d", 1) != 0)
            return -1;
        char buffer[4];
        int n = -1;
        for (int i = 0; i < 2000 && n < 0; i++, usleep(n < 0 ? 1000 : 0))
            n = channel_receive(server, buffer, sizeof buffer, nullptr);
        return n;
    }
};

TEST_F(InternetPortTest, BindingsGiveTheirAddressAndReuse) {
    struct Case {
        const char* what;
        const char* binding;
        int reuse_default;
        const char* local;     // nullptr: refused
        bool second_opens;     // a second channel on the same binding opens too
    } cases[] = {
        {"empty", "", 0, ":24785", false},
        {"empty with forceport", "", 1, ":24785", true},
        {"plus with port", "+:500", 0, ":500", true},
        {"minus alone", "-", 1, ":24785", false},
        {"port only", ":501", 0, ":501", false},
        {"host without port", "127.0.0.1", 0, "127.0.0.1:24785", false},
        {"host with port 0", "127.0.0.1:0", 0, "127.0.0.1:24785", false},
        {"minus with host", "-127.0.0.1:501", 1, "127.0.0.1:501", false},
        {"invalid host", "+1.2.3:500", 0, nullptr, false},
    };
    for (const Case& c : cases) {
        inet_settings.reuse_default = c.reuse_default;
        NetChannel* first = open(c.binding);
        if (!c.local) {
            EXPECT_EQ(first, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_STREQ(first->local_address, c.local) << c.what;
        NetChannel* second = open(c.binding);
        EXPECT_EQ(second != nullptr, c.second_opens) << c.what;
        channel_close(second);
        channel_close(first);
    }
}

TEST_F(InternetPortTest, TargetsWithoutAPortUseTheDefaultPort) {
    NetChannel* server = open("127.0.0.1");
    NetChannel* client = open(nullptr);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    for (const char* target : {"127.0.0.1", "127.0.0.1:0"})
        EXPECT_EQ(send_and_receive(client, target, server), 1) << target;
}

TEST_F(InternetPortTest, TheProgramSetsTheDefaultPortWithinOneTo65535) {
    struct Case {
        int port;
        int result;
        int default_after;
    } cases[] = {
        {501, 0, 501}, {0, -1, 501}, {-1, -1, 501}, {65536, -1, 501}, {65535, 0, 65535}, {1, 0, 1}, {500, 0, 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(netlib_set_default_port(c.port), c.result) << c.port;
        EXPECT_EQ(netlib_default_port(), c.default_after) << c.port;
    }
    NetChannel* server = open("127.0.0.1");
    NetChannel* client = open(nullptr);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_STREQ(server->local_address, "127.0.0.1:500");
    EXPECT_EQ(send_and_receive(client, "127.0.0.1", server), 1);
}

}  // namespace
