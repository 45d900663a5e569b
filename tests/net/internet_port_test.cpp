// Internet driver bindings that take fixed ports (the default 24785, 500,
// 501): any address or 127.0.0.1, "+" and "-" for address reuse, and the
// default port for bindings and targets without one. CTest runs these
// under one resource lock.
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
    for (const char* target : {"127.0.0.1", "127.0.0.1:0"}) {
        ASSERT_EQ(channel_set_target(client, target), 0);
        ASSERT_EQ(channel_send(client, "d", 1), 0);
        char buffer[4];
        int n = -1;
        for (int i = 0; i < 2000 && n < 0; i++, usleep(n < 0 ? 1000 : 0))
            n = channel_receive(server, buffer, sizeof buffer, nullptr);
        EXPECT_EQ(n, 1) << target;
    }
}

}  // namespace
