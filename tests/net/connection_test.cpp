// Connections: every status transition, closing, the no-network driver's
// connections, and the closing of every open connection at shutdown.
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/probe_driver.h"

#include <gtest/gtest.h>

namespace {

// Connections are taken through idle, listening, connecting and connected, and after each step the
// result, the status and the number of driver calls are compared. The probe driver's answers are
// set in the shared probe state before the call that uses them, and its counters tell whether the
// library asked the driver or refused by status alone. SetUp clears that state and registers the
// driver anew for each case. The last case takes the no-network driver instead.
class ConnectionTest : public NetTest {
protected:
    int probe_id = 0;
    // Another name for the global state that the driver itself reads and counts in, not a copy.
    ProbeState& probe = probes[0];
    void SetUp() override {
        probes_reset();
        NetTest::SetUp();
        probe_id = driver_register(0, probe_driver(0));
        ASSERT_NE(probe_id, 0);
    }
    // Uses EXPECT because ASSERT can only stand in functions that return nothing.
    NetConn* open() {
        NetConn* conn = conn_open(probe_id, nullptr);
        EXPECT_NE(conn, nullptr);
        return conn;
    }
};

TEST_F(ConnectionTest, OpenGivesAnIdleConnectionOnItsDriver) {
    NetConn* conn = open();
    EXPECT_EQ(conn->status, CONN_IDLE);
    // The address is empty until there is a peer, and conn_peer_address then gives null instead of
    // the empty text.
    EXPECT_STREQ(conn->peer_address, "");
    EXPECT_EQ(conn_driver_id(conn), probe_id);
    EXPECT_EQ(conn_peer_address(conn), nullptr);
    EXPECT_EQ(conn_open(21, nullptr), nullptr);  // unregistered
    EXPECT_EQ(conn_driver_id(nullptr), -1);
}

// After a listen that succeeds, the second is refused by status and the driver sees one call.
// After a refusal the connection is still idle, so the second listen asks the driver again and it
// sees two.
TEST_F(ConnectionTest, ListenOnlyFromIdle) {
    struct Case {
        const char* what;
        int driver_result;
        int first, second;  // results of two listens in a row
        int status;
        int driver_calls;
    } cases[] = {
        {"driver agrees", 0, 0, -1, CONN_LISTENING, 1},
        {"driver refuses", 1, -1, -1, CONN_IDLE, 2},
    };
    for (const Case& c : cases) {
        // The cases share one probe, so the count starts again for each.
        probe.listen_calls = 0;
        probe.listen_result = c.driver_result;
        NetConn* conn = open();
        EXPECT_EQ(conn_listen(conn), c.first) << c.what;
        EXPECT_EQ(conn_listen(conn), c.second) << c.what;
        EXPECT_EQ(conn->status, c.status) << c.what;
        EXPECT_EQ(probe.listen_calls, c.driver_calls) << c.what;
    }
}

TEST_F(ConnectionTest, AcceptGivesConnectedPeersOnlyToListeners) {
    NetConn* idle = open();
    // Peers are waiting already, so the null below comes from the idle status and not from an
    // empty queue.
    probe.peers_waiting = 2;
    EXPECT_EQ(conn_accept(idle), nullptr);
    EXPECT_EQ(probe.accept_calls, 0);  // the driver was not asked

    NetConn* listener = open();
    ASSERT_EQ(conn_listen(listener), 0);
    NetConn* first = conn_accept(listener);
    NetConn* second = conn_accept(listener);
    EXPECT_EQ(conn_accept(listener), nullptr);  // nobody else waits
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->status, CONN_CONNECTED);
    EXPECT_EQ(first->driver_id, probe_id);
    // The probe names a peer by the number still waiting, so the names count down from 2 and show
    // the order of the two accepts.
    EXPECT_STREQ(conn_peer_address(first), "peer2");
    EXPECT_STREQ(conn_peer_address(second), "peer1");
    // Accepting leaves the listener listening and without a peer address; the peer belongs to the
    // new connection.
    EXPECT_EQ(listener->status, CONN_LISTENING);
    EXPECT_EQ(conn_peer_address(listener), nullptr);
    EXPECT_EQ(conn_close(first), 0);
    EXPECT_EQ(probe.close_conn_calls, 1);
}

// With the script 0, 5 the first poll gives 0 and the second turns the 5 into 1. Polls three and
// four are answered from the connected status, so the driver counts only two. A -2 becomes -1 and
// the connection returns to idle, where a further poll gives -1 without asking the driver.
TEST_F(ConnectionTest, ConnectAndPollTransitions) {
    struct Case {
        const char* what;
        int connect_result;
        std::vector<int> script;
        std::vector<int> polls;  // conn_check_connect results in order
        int status;
        int driver_polls;
    } cases[] = {
        {"connects on the second poll", 0, {0, 5}, {0, 1, 1, 1}, CONN_CONNECTED, 2},
        {"fails on the first poll", 0, {-2}, {-1, -1}, CONN_IDLE, 1},
        {"driver refuses the attempt", 1, {}, {-1}, CONN_IDLE, 0},
    };
    for (const Case& c : cases) {
        probe.connect_result = c.connect_result;
        probe.check_script = c.script;
        // Poll times add up across the cases, and their number is what is compared below.
        probe.poll_times.clear();
        NetConn* conn = open();
        EXPECT_EQ(conn_connect(conn, "far away"), c.connect_result == 0 ? 0 : -1) << c.what;
        std::vector<int> polls;
        for (size_t i = 0; i < c.polls.size(); i++)
            polls.push_back(conn_check_connect(conn));
        EXPECT_EQ(polls, c.polls) << c.what;
        EXPECT_EQ(conn->status, c.status) << c.what;
        EXPECT_EQ(probe.poll_times.size(), static_cast<size_t>(c.driver_polls)) << c.what;
        // Only a connected connection gives out its peer address, even though a target was named
        // in every case.
        EXPECT_EQ(conn_peer_address(conn) != nullptr, c.status == CONN_CONNECTED) << c.what;
    }
}

TEST_F(ConnectionTest, AFailedAttemptMayConnectAgainButNotWhileTrying) {
    NetConn* conn = open();
    // The first attempt fails on its only poll, the second connects on its first.
    probe.check_script = {-1, 1};
    ASSERT_EQ(conn_connect(conn, "a"), 0);
    EXPECT_EQ(conn_connect(conn, "b"), -1);  // already connecting
    EXPECT_EQ(conn_listen(conn), -1);
    EXPECT_EQ(conn_check_connect(conn), -1);
    EXPECT_EQ(conn->status, CONN_IDLE);
    ASSERT_EQ(conn_connect(conn, "c"), 0);
    EXPECT_EQ(conn_check_connect(conn), 1);
    EXPECT_EQ(conn_connect(conn, "d"), -1);
    EXPECT_EQ(conn_listen(conn), -1);
    // Only "a" and "c" reached the driver; "b" and "d" were refused by status.
    EXPECT_EQ(probe.connect_calls, 2);
    // The refused "d" has not replaced the address of the connected peer.
    EXPECT_STREQ(conn_peer_address(conn), "c");
}

TEST_F(ConnectionTest, MessageOperationsGoStraightToTheDriver) {
    NetConn* conn = open();
    int waiting = 0, unacked = 0;
    EXPECT_EQ(conn_counts(conn, &waiting, &unacked), 0);
    // The probe reports two different numbers, so swapped counters would show.
    EXPECT_EQ(waiting, 7);
    EXPECT_EQ(unacked, 8);
}

TEST_F(ConnectionTest, ClosingWhatIsNotOpenReturnsMinusOne) {
    NetConn* conn = open();
    EXPECT_EQ(conn_close(conn), 0);
    EXPECT_EQ(conn_close(conn), -1);
    EXPECT_EQ(conn_close(nullptr), -1);
    NetConn never_opened{};
    EXPECT_EQ(conn_close(&never_opened), -1);
    // Only the first close reached the driver; a second close, null and a connection never opened
    // are all refused before it.
    EXPECT_EQ(probe.close_conn_calls, 1);
}

TEST_F(ConnectionTest, ShutdownClosesEveryOpenConnection) {
    NetConn* listener = open();
    ASSERT_EQ(conn_listen(listener), 0);
    probe.peers_waiting = 1;
    ASSERT_NE(conn_accept(listener), nullptr);
    open();
    conn_close(open());
    EXPECT_EQ(netlib_stop(), 0);
    // Four: the listener, the accepted peer and the idle connection at shutdown, plus the one
    // closed just before, which is not closed again.
    EXPECT_EQ(probe.close_conn_calls, 4);
}

TEST_F(ConnectionTest, NoNetworkConnectionsOpenButNeitherListenNorConnect) {
    NetConn* conn = conn_open(DRIVER_ID_NO_NETWORK, nullptr);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn_listen(conn), -1);
    EXPECT_EQ(conn_connect(conn, "1.2.3.4"), -1);
    // No attempt is running after the refused connect, so the poll gives -1.
    EXPECT_EQ(conn_check_connect(conn), -1);
    EXPECT_EQ(conn->status, CONN_IDLE);
    EXPECT_EQ(conn_send(conn, "x", 1), -1);
    char buffer[4];
    EXPECT_EQ(conn_receive(conn, buffer, sizeof buffer), -1);
    EXPECT_EQ(conn_pending(conn), 0);
    EXPECT_EQ(conn_discard(conn), 0);
    // Starting from 5 shows that the zeros are really written.
    int waiting = 5, unacked = 5;
    EXPECT_EQ(conn_counts(conn, &waiting, &unacked), 0);
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(unacked, 0);
    // Both counters may be null when the caller does not want them.
    EXPECT_EQ(conn_counts(conn, nullptr, nullptr), 0);
    EXPECT_EQ(conn_close(conn), 0);
}

}  // namespace
