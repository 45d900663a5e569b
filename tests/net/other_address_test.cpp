// Handshakes across the addresses of one machine (the whole of 127/8 is
// loopback), floods of connect requests and peers that fall silent, over
// the internet driver with plain sockets in the other parts: a server that
// answers from another address than the one asked, a stranger's accept
// reply, our listener joined through 127.0.0.2, one host sending fresh
// connect ids, and a peer that never acknowledges.
#include "net/internal/built_in_drivers.h"
#include "net/internal/reliable.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/plain_udp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using plain_udp::socket_address;

std::string text_of(const sockaddr_in& address) {
    char host[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

// A plain non-blocking UDP socket bound to host:0, which plays servers,
// strangers and silent peers packet by packet.
class Plain {
public:
    explicit Plain(const char* host) : sock_(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in own = socket_address(std::string(host) + ":0");
        EXPECT_EQ(bind(sock_, reinterpret_cast<sockaddr*>(&own), sizeof own), 0);
    }
    ~Plain() { close(sock_); }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;
    int port() const {
        sockaddr_in own{};
        socklen_t length = sizeof own;
        getsockname(sock_, reinterpret_cast<sockaddr*>(&own), &length);
        return ntohs(own.sin_port);
    }
    void send_to(const std::string& to, const Bytes& packet) const {
        const sockaddr_in address = socket_address(to);
        EXPECT_EQ(sendto(sock_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                         sizeof address),
                  static_cast<ssize_t>(packet.size()));
    }
    // Every packet waiting, oldest first, with its sender.
    std::vector<Packet> take_all() const {
        std::vector<Packet> packets;
        uint8_t buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = recvfrom(sock_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0)
                return packets;
            packets.push_back({Bytes(buffer, buffer + n), text_of(from)});
        }
    }
    // Waits (bounded) until something arrives; the packets then waiting.
    std::vector<Packet> await(int ms = 2000) const {
        for (int waited = 0; waited < ms; waited++) {
            std::vector<Packet> packets = take_all();
            if (!packets.empty())
                return packets;
            usleep(1000);
        }
        return {};
    }

private:
    int sock_;
};

NetChannel* channel_of(NetConn* conn) { return reliable_of(conn)->channel; }

// The port of a channel's local address text.
int port_of(const NetChannel* chan) { return std::stoi(strchr(chan->local_address, ':') + 1); }

ConnStats stats_of(NetConn* conn) {
    ConnStats s{};
    EXPECT_EQ(conn_stats(conn, &s), 0);
    return s;
}

// Polls (a bounded number of times, 1 ms apart) until the connection is
// joined or `polls` were made; the last result.
int poll_connect(NetConn* client, int polls = 1) {
    int result = CONNECT_TRYING;
    for (int i = 0; i < polls && result == CONNECT_TRYING; i++) {
        if (i > 0)
            usleep(1000);
        result = conn_check_connect(client);
    }
    return result;
}

class OtherAddressTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    }
    void TearDown() override {
        internet_driver.conn_settings = nullptr;
        NetTest::TearDown();
    }
    void use_settings(const ConnSettings& s) {
        settings = s;
        internet_driver.conn_settings = &settings;
    }
    ConnSettings settings = DEFAULT_CONN_SETTINGS;
};

// A server whose replies leave from 127.0.0.1 while its requests were sent
// to 127.0.0.2, as a plain server does on a second address: its listening
// socket is bound to any address, its accepted one too, and the system
// picks 127.0.0.1 as the source.
TEST_F(OtherAddressTest, AServerThatRepliesFromAnotherAddressIsJoinedAfterTheGrace) {
    Plain listening("0.0.0.0");
    Plain accepted("127.0.0.1");
    NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    const std::string asked = "127.0.0.2:" + std::to_string(listening.port());
    ASSERT_EQ(conn_connect(client, asked.c_str()), 0);
    std::vector<Packet> request = listening.await();
    ASSERT_EQ(request.size(), 1u);
    ASSERT_EQ(request[0].bytes.size(), 12u);
    accepted.send_to(request[0].sender, Bytes(8, 0));
    usleep(20000);

    EXPECT_EQ(conn_check_connect(client), CONNECT_TRYING);  // kept, not taken
    EXPECT_EQ(listening.await().size(), 1u);                // the request goes out again
    fake_clock_now += CONNECT_REPLY_GRACE_MS - 1;
    EXPECT_EQ(conn_check_connect(client), CONNECT_TRYING);
    fake_clock_now += 1;
    ASSERT_EQ(conn_check_connect(client), CONNECT_DONE);
    EXPECT_EQ(std::string(conn_peer_address(client)), "127.0.0.1:" + std::to_string(accepted.port()));
    EXPECT_EQ(stats_of(client).reply_from_other_host, 1);

    // Messages go to the address the reply came from.
    ASSERT_EQ(conn_send(client, "hello", 5), 0);
    std::vector<Packet> data = accepted.await();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].bytes, data_packet(1, "hello"));
    EXPECT_EQ(data[0].sender, request[0].sender);
    accepted.send_to(data[0].sender, data_packet(1, "back"));
    char buffer[8];
    int n = 0;
    for (int i = 0; i < 2000 && n == 0; i++, usleep(1000))
        n = conn_receive(client, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "back");
    conn_close(client);
}

// A stranger on another host who saw the request replies first; what wins
// depends on whether the asked host replies within the grace.
TEST_F(OtherAddressTest, AStrangersReplyWinsOnlyWhenTheAskedHostStaysSilentForTheGrace) {
    struct Case {
        const char* what;
        int real_reply_after_ms;  // -1: the asked host never replies
        bool stranger_wins;
    } cases[] = {
        {"the asked host replies in the same poll", 0, false},
        {"the asked host replies just within the grace", CONNECT_REPLY_GRACE_MS - 1, false},
        {"the asked host stays silent", -1, true},
    };
    for (const Case& c : cases) {
        NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
        ASSERT_NE(listener, nullptr);
        ASSERT_EQ(conn_listen(listener), 0);
        const std::string asked = "127.0.0.1:" + std::to_string(port_of(channel_of(listener)));
        NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(conn_connect(client, asked.c_str()), 0);
        const std::string client_address = "127.0.0.1:" + std::to_string(port_of(channel_of(client)));
        Plain stranger("127.0.0.3");
        for (int i = 0; i < 3; i++)
            stranger.send_to(client_address, Bytes(8, 0));
        usleep(20000);
        NetConn* server = nullptr;
        if (c.real_reply_after_ms == 0) {
            for (int i = 0; i < 2000 && !server; i++, usleep(1000))
                server = conn_accept(listener);
            ASSERT_NE(server, nullptr) << c.what;
            usleep(20000);
        }
        int result = conn_check_connect(client);
        if (c.real_reply_after_ms != 0) {
            EXPECT_EQ(result, CONNECT_TRYING) << c.what;
            fake_clock_now += c.real_reply_after_ms > 0 ? c.real_reply_after_ms : CONNECT_REPLY_GRACE_MS;
            if (c.real_reply_after_ms > 0) {
                for (int i = 0; i < 2000 && !server; i++, usleep(1000))
                    server = conn_accept(listener);
                ASSERT_NE(server, nullptr) << c.what;
                usleep(20000);
            }
            result = poll_connect(client, 2000);
        }
        ASSERT_EQ(result, CONNECT_DONE) << c.what;
        const std::string peer = conn_peer_address(client);
        if (c.stranger_wins) {
            EXPECT_EQ(peer, "127.0.0.3:" + std::to_string(stranger.port())) << c.what;
            EXPECT_EQ(stats_of(client).reply_from_other_host, 1) << c.what;
        } else {
            EXPECT_EQ(peer.rfind("127.0.0.1:", 0), 0u) << c.what << ": " << peer;
            EXPECT_EQ(peer, "127.0.0.1:" + std::to_string(port_of(channel_of(server)))) << c.what;
            EXPECT_EQ(stats_of(client).reply_from_other_host, 0) << c.what;
            EXPECT_TRUE(stranger.take_all().empty()) << c.what;  // nothing goes to the stranger
        }
        conn_close(client);
        if (server)
            conn_close(server);
        conn_close(listener);
    }
}

// Our listener, bound to any address, answers each request from the address
// it was sent to: a strict client (a plain socket) sees the reply come from
// there, repeats too, and a client of the layer joins at once.
TEST_F(OtherAddressTest, OurListenerJoinedThroughAnotherAddressRepliesFromThatAddress) {
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    ASSERT_EQ(channel_of(listener)->local_address[0], ':');  // any address
    const int port = port_of(channel_of(listener));
    for (const char* host : {"127.0.0.2", "127.0.0.5", "127.0.0.1"}) {
        const std::string asked = std::string(host) + ":" + std::to_string(port);
        Plain strict("127.0.0.1");
        strict.send_to(asked, connect_request(7));
        NetConn* server = nullptr;
        for (int i = 0; i < 2000 && !server; i++, usleep(1000))
            server = conn_accept(listener);
        ASSERT_NE(server, nullptr) << host;
        std::vector<Packet> reply = strict.await();
        ASSERT_EQ(reply.size(), 1u) << host;
        EXPECT_EQ(reply[0].bytes, Bytes(8, 0));
        EXPECT_EQ(reply[0].sender.rfind(std::string(host) + ":", 0), 0u) << reply[0].sender;
        // Bound to that address, or to any where the route to the requester
        // leaves from it anyway (127.0.0.1 to 127.0.0.1).
        const std::string bound = std::string(host) == "127.0.0.1" ? ":" : std::string(host) + ":";
        EXPECT_EQ(std::string(channel_of(server)->local_address).rfind(bound, 0), 0u)
            << channel_of(server)->local_address;
        // The repeat of a lost reply comes from the same address and port.
        strict.send_to(asked, connect_request(7));
        for (int i = 0; i < 20; i++, usleep(1000))
            EXPECT_EQ(conn_accept(listener), nullptr);
        std::vector<Packet> again = strict.await();
        ASSERT_EQ(again.size(), 1u) << host;
        EXPECT_EQ(again[0].sender, reply[0].sender);
        conn_close(server);

        NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(conn_connect(client, asked.c_str()), 0);
        NetConn* accepted = nullptr;
        for (int i = 0; i < 2000 && !accepted; i++, usleep(1000))
            accepted = conn_accept(listener);
        ASSERT_NE(accepted, nullptr);
        usleep(20000);
        ASSERT_EQ(conn_check_connect(client), CONNECT_DONE) << host;  // no grace: the asked host replied
        EXPECT_EQ(std::string(conn_peer_address(client)).rfind(std::string(host) + ":", 0), 0u);
        EXPECT_EQ(stats_of(client).reply_from_other_host, 0);
        conn_close(client);
        conn_close(accepted);
    }
    conn_close(listener);
}

// One host sending 1,000 fresh connect ids from one port gets host_limit
// connections and as many replies; the rest get nothing, descriptors stay
// bounded, and a player on another host still joins.
TEST_F(OtherAddressTest, AFloodOfFreshConnectIdsFromOneHostIsBoundedByTheHostLimit) {
    settings.host_limit = 16;
    use_settings(settings);
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const std::string asked = "127.0.0.1:" + std::to_string(port_of(channel_of(listener)));
    const int before = open_descriptors();
    Plain flood("127.0.0.3");
    Plain second_port("127.0.0.3");
    std::vector<NetConn*> accepted;
    for (uint32_t id = 1; id <= 1000; id++) {
        flood.send_to(asked, connect_request(id));
        if (id % 50 == 0) {
            while (NetConn* conn = conn_accept(listener))
                accepted.push_back(conn);
        }
    }
    second_port.send_to(asked, connect_request(5000));  // the same host, another port: full too
    usleep(20000);
    for (int i = 0; i < 100; i++)
        while (NetConn* conn = conn_accept(listener))
            accepted.push_back(conn);
    EXPECT_EQ(accepted.size(), 16u);
    EXPECT_EQ(flood.take_all().size(), 16u);  // one reply per connection, none for the rest
    EXPECT_TRUE(second_port.take_all().empty());
    EXPECT_LE(open_descriptors(), before + 2 + 16 + 1);

    NetConn* player = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(conn_connect(player, asked.c_str()), 0);
    NetConn* seated = nullptr;
    for (int i = 0; i < 2000 && !seated; i++, usleep(1000))
        seated = conn_accept(listener);
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(poll_connect(player, 2000), CONNECT_DONE);

    // A closed connection gives its place back to its host.
    conn_close(accepted.back());
    accepted.pop_back();
    flood.send_to(asked, connect_request(9999));
    NetConn* again = nullptr;
    for (int i = 0; i < 2000 && !again; i++, usleep(1000))
        again = conn_accept(listener);
    EXPECT_NE(again, nullptr);
    for (NetConn* conn : accepted)
        conn_close(conn);
    conn_close(again);
    conn_close(seated);
    conn_close(player);
    conn_close(listener);
}

// A joined connection whose peer stops answering sends (resends and new
// messages alike) until peer_timeout has passed since it last heard the
// peer or, after a time with nothing outstanding, since its next message;
// then nothing more, and says so; once the peer is heard it goes on.
TEST_F(OtherAddressTest, AConnectionStopsSendingOncePeerTimeoutPassesWithoutAWordFromThePeer) {
    settings.peer_timeout = 3;
    use_settings(settings);
    Plain peer("127.0.0.1");
    NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    const std::string peer_address = "127.0.0.1:" + std::to_string(peer.port());
    ASSERT_EQ(conn_connect(client, peer_address.c_str()), 0);
    std::vector<Packet> request = peer.await();
    ASSERT_FALSE(request.empty());
    peer.send_to(request[0].sender, Bytes(8, 0));
    ASSERT_EQ(poll_connect(client, 2000), CONNECT_DONE);
    // Idle far longer than peer_timeout (a server gathering its players):
    // the peer owed nothing, so the next message still goes out.
    fake_clock_now += 10000;
    conn_pending(client);
    ASSERT_EQ(conn_send(client, "ping", 4), 0);
    EXPECT_EQ(peer.await().size(), 1u);
    EXPECT_EQ(stats_of(client).peer_timed_out, 0);

    // Each step passes the longest resend wait: the message goes out again
    // at every update until 3 seconds have passed since the peer was heard.
    auto sent_during = [&](int steps) {
        size_t packets = 0;
        for (int i = 0; i < steps; i++) {
            fake_clock_now += 500;
            conn_pending(client);
            conn_send(client, "more", 4);
            usleep(2000);
            packets += peer.take_all().size();
        }
        return packets;
    };
    EXPECT_GE(sent_during(5), 5u);  // up to 2.5 s after the peer was last heard
    EXPECT_EQ(stats_of(client).peer_timed_out, 0);
    sent_during(1);                 // 3 s: the last packets go out
    EXPECT_EQ(sent_during(20), 0u);  // and nothing after, however long it runs
    EXPECT_EQ(stats_of(client).peer_timed_out, 1);
    // conn_poll waits its whole time: no message is due that would go out.
    NetConn* polled[] = {client};
    const auto poll_start = std::chrono::steady_clock::now();
    EXPECT_EQ(conn_poll(polled, 1, 100000), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - poll_start, std::chrono::milliseconds(90));

    // The peer speaks again: what is outstanding goes out once more.
    peer.send_to(request[0].sender, ack_packet(1));
    usleep(20000);
    fake_clock_now += 1;
    conn_pending(client);  // skips its read: the poll above found nothing waiting
    conn_pending(client);
    EXPECT_EQ(stats_of(client).peer_timed_out, 0);
    fake_clock_now += 1000;
    conn_pending(client);
    usleep(20000);
    EXPECT_GE(peer.take_all().size(), 1u);
    conn_close(client);
}

// With peer_timeout 0 a connection resends for ever, as the layer always did.
TEST_F(OtherAddressTest, APeerTimeoutOfZeroResendsForEver) {
    settings.peer_timeout = 0;
    use_settings(settings);
    Plain peer("127.0.0.1");
    NetConn* client = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(conn_connect(client, ("127.0.0.1:" + std::to_string(peer.port())).c_str()), 0);
    std::vector<Packet> request = peer.await();
    ASSERT_FALSE(request.empty());
    peer.send_to(request[0].sender, Bytes(8, 0));
    ASSERT_EQ(poll_connect(client, 2000), CONNECT_DONE);
    ASSERT_EQ(conn_send(client, "ping", 4), 0);
    peer.await();
    size_t resent = 0;
    for (int i = 0; i < 50; i++) {
        fake_clock_now += 5000;  // 250 seconds in all
        conn_pending(client);
        usleep(1000);
        resent += peer.take_all().size();
    }
    EXPECT_GE(resent, 45u);
    EXPECT_EQ(stats_of(client).peer_timed_out, 0);
    conn_close(client);
}

}  // namespace
