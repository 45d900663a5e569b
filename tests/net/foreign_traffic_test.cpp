// Reliable connections over the internet driver on 127.0.0.1 while other
// parties send at them: accept replies from another host, junk at a
// listener, at a connecting side and at a joined connection, at a steady
// rate as well as in bursts. A plain socket in a thread plays the sender.
#include "net/internal/reliable.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"
#include "tests/support/plain_udp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

NetChannel* channel_of(NetConn* conn) { return static_cast<ReliableConn*>(conn->driver_data)->channel; }

// "127.0.0.1:port" for a channel bound to any address.
std::string loopback(const NetChannel* chan) { return "127.0.0.1" + std::string(strchr(chan->local_address, ':')); }

using plain_udp::socket_address;

// Packets no peer of these connections sends from this address: empty, too short,
// too long for any buffer of the layer, look-alikes of every packet form,
// and data and acknowledgements that would be taken were they the peer's.
std::vector<Bytes> junk_kinds() {
    Bytes wrong_tag = connect_request(5);
    wrong_tag[0] = 'C';
    return {Bytes{}, Bytes{1}, Bytes(8, 0), ack_packet(1), data_packet(1, "injected"), data_packet(2, "injected"),
            wrong_tag, Bytes(13, 'j'), Bytes(30000, 'j')};
}

std::vector<Bytes> small_junk_kinds() {
    std::vector<Bytes> small;
    for (const Bytes& kind : junk_kinds())
        if (kind.size() < 100)
            small.push_back(kind);
    return small;
}

// A plain UDP socket on an address of another host (a port the system
// picks) that sends junk at targets. (From the peer's own host a stray accept reply would be taken:
// nothing on the wire tells it from the real one.)
class JunkSender {
public:
    explicit JunkSender(std::vector<Bytes> kinds = junk_kinds(), const char* host = "127.0.0.3")
        : sock_(socket(AF_INET, SOCK_DGRAM, 0)), kinds_(std::move(kinds)) {
        sockaddr_in own = socket_address(std::string(host) + ":0");
        EXPECT_EQ(bind(sock_, reinterpret_cast<sockaddr*>(&own), sizeof own), 0);
    }
    ~JunkSender() {
        stop();
        close(sock_);
    }
    // Sends `count` packets, cycling through the junk kinds, at each target.
    void burst(const std::vector<std::string>& targets, int count) {
        for (const std::string& target : targets) {
            const sockaddr_in to = socket_address(target);
            for (int i = 0; i < count; i++)
                send_one(to, i);
        }
    }
    // Sends about `per_second` packets a second at each target from a thread until stopped.
    void start(const std::vector<std::string>& targets, int per_second) {
        running_ = true;
        thread_ = std::thread([this, targets, per_second] {
            const int per_tick = per_second / 100 > 0 ? per_second / 100 : 1;
            auto next = std::chrono::steady_clock::now();
            for (int round = 0; running_; round++) {
                for (const std::string& target : targets) {
                    const sockaddr_in to = socket_address(target);
                    for (int i = 0; i < per_tick; i++)
                        send_one(to, round * per_tick + i);
                }
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stop() {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }
    long sent() const { return sent_; }
    // Reads what came back; the number of packets.
    int drain() {
        char buffer[64];
        int n = 0;
        while (recv(sock_, buffer, sizeof buffer, MSG_DONTWAIT) >= 0)
            n++;
        return n;
    }

private:
    void send_one(const sockaddr_in& to, int i) {
        const Bytes& packet = kinds_[i % kinds_.size()];
        if (sendto(sock_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0)
            sent_++;
    }
    int sock_;
    std::vector<Bytes> kinds_;
    std::atomic<bool> running_{false};
    std::atomic<long> sent_{0};
    std::thread thread_;
};

class ForeignTrafficTest : public NetTest {
protected:
    NetConn* listener = nullptr;
    std::string listen_address;
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
        listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
        listen_address = loopback(channel_of(listener));
    }
    // Calls until `done` holds, at most `limit` calls `gap_us` apart; the calls made.
    template <typename Call>
    static int calls_until(Call done, int limit = 2000, int gap_us = 1000) {
        int calls = 1;
        while (!done() && calls < limit) {
            usleep(gap_us);
            calls++;
        }
        return calls;
    }
    // Counts the calls a burst takes to get through. Loopback delivers at
    // once, but a loaded machine may take a while: the first call waits a
    // little and the calls are spaced out, so that a slow delivery adds a
    // call or two while reading one packet per call would take dozens.
    template <typename Call>
    static int calls_through_burst(Call done) {
        usleep(50000);
        return calls_until(done, 100, 10000);
    }
};

// (other_address_test.cpp: when such a reply is taken after all.)
TEST_F(ForeignTrafficTest, AnAcceptReplyFromAnotherHostIsNotTakenAtOnce) {
    NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(conn_connect(client, listen_address.c_str()), 0);
    JunkSender other_host({Bytes(8, 0)}, "127.0.0.2");
    other_host.burst({loopback(channel_of(client))}, 1);
    ASSERT_LT(calls_until([&] { return channel_pending(channel_of(client)) != 0; }), 2000);
    EXPECT_EQ(conn_check_connect(client), 0);
    EXPECT_EQ(client->status, CONN_CONNECTING);
    EXPECT_EQ(channel_pending(channel_of(client)), 0);  // it was read and kept aside
    EXPECT_EQ(other_host.drain(), 0);                    // nothing goes to that host

    // The attempt goes on: the listener's reply, from another port of the
    // host the request went to, completes it.
    NetConn* server = nullptr;
    calls_until([&] { return (server = conn_accept(listener)) != nullptr; });
    ASSERT_NE(server, nullptr);
    calls_until([&] { return conn_check_connect(client) != 0; });
    ASSERT_EQ(client->status, CONN_CONNECTED);
    EXPECT_EQ(std::string(conn_peer_address(client)), loopback(channel_of(server)));
    ASSERT_EQ(conn_send(client, "real", 4), 0);
    char buffer[8];
    int n = 0;
    calls_until([&] { return (n = conn_receive(server, buffer, sizeof buffer)) != 0; });
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "real");
}

TEST_F(ForeignTrafficTest, HandshakeReadsPastABurstOfJunk) {
    JunkSender junk;
    NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    junk.burst({listen_address}, 40);
    ASSERT_EQ(conn_connect(client, listen_address.c_str()), 0);
    NetConn* server = nullptr;
    // One packet per call would take 41 calls here.
    EXPECT_LE(calls_through_burst([&] { return (server = conn_accept(listener)) != nullptr; }), 5);
    ASSERT_NE(server, nullptr);

    // The accept reply waits behind junk at the connecting side too.
    NetConn* late = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(late, nullptr);
    ASSERT_EQ(conn_connect(late, listen_address.c_str()), 0);
    junk.burst({loopback(channel_of(late))}, 40);
    NetConn* late_server = nullptr;
    calls_until([&] { return (late_server = conn_accept(listener)) != nullptr; });
    ASSERT_NE(late_server, nullptr);
    EXPECT_LE(calls_through_burst([&] { return conn_check_connect(late) == 1; }), 5);
    EXPECT_EQ(std::string(conn_peer_address(late)), loopback(channel_of(late_server)));
}

TEST_F(ForeignTrafficTest, AnUpdateCountsOnlyThePeersPacketsAndDropsABoundedNumberOfOthers) {
    const ConnPair pair = join_listener(listener, listen_address.c_str(), 500);
    ASSERT_NE(pair.client, nullptr);
    JunkSender junk(small_junk_kinds());  // so that all of a burst fits the socket's buffer
    const std::string server_side = loopback(channel_of(pair.server));
    struct Case {
        int junk;
        int fewest_calls, most_calls;
    } cases[] = {
        {100, 1, 5},  // ten reads an update would need ten updates
        {300, 2, 7},  // more than one update: each drops a bounded number
    };
    for (const Case& c : cases) {
        junk.burst({server_side}, c.junk);
        const std::string message = "after " + std::to_string(c.junk);
        ASSERT_EQ(conn_send(pair.client, message.data(), static_cast<int>(message.size())), 0);
        char buffer[32];
        int n = 0;
        const int calls =
            calls_through_burst([&] { return (n = conn_receive(pair.server, buffer, sizeof buffer)) != 0; });
        EXPECT_GE(calls, c.fewest_calls) << c.junk;
        EXPECT_LE(calls, c.most_calls) << c.junk;
        EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), message);
    }
    int waiting = -1;
    conn_counts(pair.server, &waiting, nullptr);
    EXPECT_EQ(waiting, 0);  // none of the injected data was taken
}

TEST_F(ForeignTrafficTest, AJoinSucceedsWhileJunkArrivesAtTheListener) {
    // Small packets, so that the socket holds hundreds of them before it
    // drops any: the request waits behind a full buffer.
    JunkSender junk(small_junk_kinds());
    junk.start({listen_address}, 500);
    usleep(1500000);
    NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(conn_connect(client, listen_address.c_str()), 0);
    // Both sides poll every 50 ms, so some 25 junk packets arrive between
    // two accepts.
    NetConn* server = nullptr;
    const Deadline deadline(20);
    while ((!server || client->status != CONN_CONNECTED) && !deadline.passed()) {
        if (!server)
            server = conn_accept(listener);
        conn_check_connect(client);
        usleep(50000);
    }
    junk.stop();
    ASSERT_NE(server, nullptr) << junk.sent() << " junk packets sent";
    EXPECT_EQ(client->status, CONN_CONNECTED);
    EXPECT_GT(junk.sent(), 0);
}

TEST_F(ForeignTrafficTest, AnExchangeAtTenMillisecondTicksCompletesWhileJunkArrives) {
    const ConnPair pair = join_listener(listener, listen_address.c_str(), 500);
    ASSERT_NE(pair.client, nullptr);
    NetConn* ends[2] = {pair.client, pair.server};
    JunkSender junk;
    junk.start({loopback(channel_of(pair.client)), loopback(channel_of(pair.server))}, 3000);
    // Real time from here on, so lost messages are resent.
    const auto start = std::chrono::steady_clock::now();
    auto real_clock = [&] {
        fake_clock_now = 100000 + static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::steady_clock::now() - start)
                                                        .count());
    };
    constexpr int COUNT = 200;
    int sent[2] = {}, got[2] = {};
    bool in_order = true;
    const Deadline deadline(60);
    while ((got[0] < COUNT || got[1] < COUNT) && !deadline.passed()) {
        real_clock();
        for (int e = 0; e < 2; e++) {
            const std::string text = std::to_string(e) + ":" + std::to_string(sent[e]);
            if (sent[e] < COUNT && conn_send(ends[e], text.data(), static_cast<int>(text.size())) == 0)
                sent[e]++;
            char buffer[32];
            int n;
            while ((n = conn_receive(ends[1 - e], buffer, sizeof buffer)) > 0) {
                in_order = in_order && std::string(buffer, n) == std::to_string(e) + ":" + std::to_string(got[e]);
                got[e]++;
            }
        }
        usleep(10000);
    }
    junk.stop();
    EXPECT_EQ(got[0], COUNT) << junk.sent() << " junk packets sent";
    EXPECT_EQ(got[1], COUNT);
    EXPECT_TRUE(in_order);
}

}  // namespace
