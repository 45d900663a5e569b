// conn_poll over connections of the internet driver on 127.0.0.1: what it
// reports, that a connection it found empty skips the read of its next
// look (and only that one), a listener among the connections, and the sets
// it refuses.
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class PollTest : public NetTest {
protected:
    NetConn* listener = nullptr;
    std::vector<ConnPair> pairs;
    std::string address;  // the listener's

    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
        listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
        address = std::string("127.0.0.1") + strchr(reliable_local_address(listener), ':');
        for (int i = 0; i < 2; i++) {
            pairs.push_back(join_listener(listener, address.c_str(), 200));
            ASSERT_NE(pairs.back().client, nullptr);
        }
    }
    // Sends a message from the client of pair i and waits until its packet
    // waits at the server's end.
    void send_to_server(int i, const char* text) {
        ASSERT_EQ(conn_send(pairs[i].client, text, static_cast<int>(strlen(text))), 0);
        NetConn* server = pairs[i].server;
        ASSERT_EQ(conn_poll(&server, 1, 3000000), 1);
    }
};

TEST_F(PollTest, ReportsWhichConnectionsHaveSomethingWaiting) {
    NetConn* servers[] = {pairs[0].server, pairs[1].server};
    EXPECT_EQ(conn_poll(servers, 2, 0), 0);
    EXPECT_EQ(conn_poll(servers, 2, 1000), 0);  // waits a millisecond, in vain
    send_to_server(1, "two");
    EXPECT_EQ(conn_poll(servers, 2, 0), 1);
    send_to_server(0, "one");
    EXPECT_EQ(conn_poll(servers, 2, 3000000), 2);  // something waits: no wait at all
    char buffer[8];
    EXPECT_EQ(conn_receive(pairs[0].server, buffer, sizeof buffer), 3);
    EXPECT_EQ(conn_receive(pairs[1].server, buffer, sizeof buffer), 3);
    EXPECT_EQ(conn_poll(servers, 2, 0), 0);
}

TEST_F(PollTest, AConnectionFoundEmptySkipsTheReadOfItsNextLookOnly) {
    NetConn* servers[] = {pairs[0].server, pairs[1].server};
    ASSERT_EQ(conn_poll(servers, 2, 0), 0);
    // Both arrive after the poll. The next look of each trusts the poll and
    // reads nothing; the look after that reads again.
    ASSERT_EQ(conn_send(pairs[0].client, "late", 4), 0);
    ASSERT_EQ(conn_send(pairs[1].client, "late", 4), 0);
    NetConn* server1 = pairs[1].server;
    ASSERT_EQ(conn_poll(&server1, 1, 3000000), 1);  // waits now; pair 1 is no longer marked
    EXPECT_EQ(conn_pending(pairs[0].server), 0);
    EXPECT_EQ(conn_pending(pairs[0].server), 4);
    EXPECT_EQ(conn_pending(pairs[1].server), 4);
}

TEST_F(PollTest, AListenerCountsWithItsConnectRequestsAndSkipsOneAcceptWhenFoundEmpty) {
    NetConn* set[] = {listener, pairs[0].server};
    ASSERT_EQ(conn_poll(set, 2, 0), 0);
    NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(conn_connect(client, address.c_str()), 0);
    EXPECT_EQ(conn_accept(listener), nullptr);  // the poll found nothing: no read
    ASSERT_EQ(conn_poll(set, 2, 3000000), 1);
    NetConn* accepted = conn_accept(listener);
    EXPECT_NE(accepted, nullptr);
}

TEST_F(PollTest, RefusesSetsItCannotWaitOn) {
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    NetConn* local = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    NetConn* nonet = conn_open(DRIVER_ID_NO_NETWORK, nullptr);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(nonet, nullptr);
    std::vector<NetConn*> many(CONN_POLL_MAX + 1, pairs[0].server);
    struct Case {
        const char* name;
        std::vector<NetConn*> conns;
        int count;
    } cases[] = {
        {"no connections", {pairs[0].server}, 0},
        {"more than CONN_POLL_MAX", many, CONN_POLL_MAX + 1},
        {"a null connection", {nullptr}, 1},
        {"a null among others", {pairs[0].server, nullptr}, 2},
        {"a driver that cannot wait", {local}, 1},
        {"two drivers", {pairs[0].server, local}, 2},
        {"no reliable layer", {nonet}, 1},
        {"one without the reliable layer", {pairs[0].server, nonet}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conn_poll(c.conns.data(), c.count, 0), NET_FAILED) << c.name;
    EXPECT_EQ(conn_poll(nullptr, 1, 0), NET_FAILED);
    // CONN_POLL_MAX of them is fine.
    EXPECT_EQ(conn_poll(many.data(), CONN_POLL_MAX, 0), 0);
}

}  // namespace
