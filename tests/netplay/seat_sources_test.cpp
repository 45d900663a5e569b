// Seats by source address and host, and joining a server that answers from
// another address, over the internet driver on 127.0.0.x with the library's
// own clock: the rule on address texts, a gathering server and a running
// one under a flood of fresh connect ids from one port, and the game's
// set-up joining a server whose replies leave from 127.0.0.1 while it was
// asked at 127.0.0.2.
#include "net/internet_driver.h"
#include "netplay/count_message.h"
#include "netplay/net_event_words.h"
#include "netplay/network_session.h"
#include "netplay/network_setup.h"
#include "netplay/seat_sources.h"
#include "netplay/seat_taking.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/plain_udp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using plain_udp::Bytes;
using plain_udp::connect_request;
using plain_udp::Plain;
using plain_udp::socket_address;

int free_port() {
    Plain probe("127.0.0.1");
    return probe.port();
}

long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return value;
}

std::string host_of(const char* address) {
    const char* colon = address ? std::strchr(address, ':') : nullptr;
    return colon ? std::string(address, colon) : std::string();
}

// A connection of the local host driver stands in for a seat: its peer
// address is what the test names.
TEST(SeatSource, SameAddressAndPortOrAFullHost) {
    ASSERT_EQ(netlib_start(), 0);
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    std::vector<NetConn> seats(6);
    const char* addresses[] = {"10.0.0.5:4000", "10.0.0.5:4001", "10.0.0.5:4002", "10.0.0.6:4000", "7", ""};
    std::vector<NetConn*> seated;
    for (size_t i = 0; i < seats.size(); i++) {
        seats[i].status = CONN_CONNECTED;
        std::snprintf(seats[i].peer_address, sizeof seats[i].peer_address, "%s", addresses[i]);
        seated.push_back(&seats[i]);
    }
    struct Case {
        const char* joiner;
        int seated;  // how many of the seats above count
        int result;
        int same;
    } cases[] = {
        {"10.0.0.5:4001", 6, SEAT_SOURCE_SAME_PORT, 1},
        {"10.0.0.5:5000", 3, SEAT_SOURCE_NEW, -1},        // three of that host: a fourth fits
        {"10.0.0.5:5000", 4, SEAT_SOURCE_NEW, -1},
        {"10.0.0.6:4001", 6, SEAT_SOURCE_NEW, -1},
        {"10.0.0.50:4000", 6, SEAT_SOURCE_NEW, -1},        // a host whose text starts alike
        {"10.0.0.6:4000", 6, SEAT_SOURCE_SAME_PORT, 3},
        {"7", 6, SEAT_SOURCE_SAME_PORT, 4},                // the local host driver: ports only
        {"8", 6, SEAT_SOURCE_NEW, -1},
    };
    for (const Case& c : cases) {
        int same = -2;
        EXPECT_EQ(seat_source(seated.data(), c.seated, c.joiner, &same), c.result) << c.joiner << " " << c.seated;
        EXPECT_EQ(same, c.same) << c.joiner;
    }
    // A fourth seat of 10.0.0.5 fills the host; a seat not connected counts for nothing.
    NetConn fourth{};
    fourth.status = CONN_CONNECTED;
    std::snprintf(fourth.peer_address, sizeof fourth.peer_address, "10.0.0.5:4003");
    seated.push_back(&fourth);
    EXPECT_EQ(seat_source(seated.data(), 7, "10.0.0.5:5000"), SEAT_SOURCE_HOST_FULL);
    fourth.status = CONN_CONNECTING;
    EXPECT_EQ(seat_source(seated.data(), 7, "10.0.0.5:5000"), SEAT_SOURCE_NEW);
    EXPECT_EQ(seat_source(seated.data(), 7, nullptr), SEAT_SOURCE_NEW);
    // This machine's own players have no bound; its other loopback addresses do.
    for (const char* host : {"127.0.0.1", "127.0.0.4"}) {
        std::vector<NetConn> own(4);
        std::vector<NetConn*> own_seated;
        for (size_t i = 0; i < own.size(); i++) {
            own[i].status = CONN_CONNECTED;
            std::snprintf(own[i].peer_address, sizeof own[i].peer_address, "%s:%zu", host, 4000 + i);
            own_seated.push_back(&own[i]);
        }
        const std::string joiner = std::string(host) + ":5000";
        EXPECT_EQ(seat_source(own_seated.data(), 4, joiner.c_str()),
                  std::string(host) == "127.0.0.1" ? SEAT_SOURCE_NEW : SEAT_SOURCE_HOST_FULL)
            << host;
    }
    netlib_stop();
}

// The library's own clock and the internet driver on a port of its own.
class SourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(netlib_start(), 0);
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
        port = free_port();
        ASSERT_EQ(netlib_set_default_port(port), 0);
    }
    void TearDown() override { netlib_stop(); }
    int port = 0;
};

// A flood of fresh connect ids from one port of 127.0.0.3 while a server
// gathers four players: it takes one seat at most, the two real players
// from 127.0.0.1 join, and descriptors and memory stay bounded.
TEST_F(SourcesTest, AFloodFromOnePortTakesAtMostOneSeatOfAGatheringServer) {
    std::atomic<bool> stop{false};
    std::array<NetConn*, 7> conns{};
    NetConn* listener = nullptr;
    std::atomic<int> gathered{-1};
    static std::atomic<bool>* stopping = nullptr;
    stopping = &stop;
    SetupHooks hooks{};
    hooks.give_up = [] { return stopping->load() ? 1 : 0; };
    const int fds_before = open_descriptors();
    const long rss_before = resident_kb();
    std::thread server([&] { gathered = gather_clients(DRIVER_ID_WINSOCK_WIN, 4, conns.data(), listener, hooks); });

    const sockaddr_in target = socket_address("127.0.0.1", port);
    Plain flood("127.0.0.3");
    int most_fds = 0;
    for (uint32_t id = 1; id <= 1000; id++) {
        flood.send_to(target, connect_request(id));
        if (id % 100 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            most_fds = std::max(most_fds, open_descriptors());
        }
    }
    // Two real players, each polling once every 100 ms, for at most 10 s.
    std::vector<NetConn*> players;
    for (int i = 0; i < 2; i++) {
        NetConn* p = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(conn_connect(p, ("127.0.0.1:" + std::to_string(port)).c_str()), 0);
        players.push_back(p);
    }
    int joined = 0;
    for (int round = 0; round < 100 && joined < 2; round++) {
        for (uint32_t id = 0; id < 10; id++)
            flood.send_to(target, connect_request(5000 + round * 10 + id));  // the flood goes on
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        joined = 0;
        for (NetConn* p : players)
            joined += conn_check_connect(p) == CONNECT_DONE;
        most_fds = std::max(most_fds, open_descriptors());
    }
    EXPECT_EQ(joined, 2);
    stop = true;
    server.join();
    EXPECT_EQ(gathered, SETUP_OK);  // one seat for the flood, two players
    int from_flood = 0, real = 0;
    for (int i = 0; i < 3; i++) {
        const std::string host = host_of(conn_peer_address(conns[i]));
        from_flood += host == "127.0.0.3";
        real += host == "127.0.0.1";
    }
    EXPECT_LE(from_flood, 1);
    EXPECT_EQ(real, 2);
    // The listener, the seats, the players and a few in passing.
    EXPECT_LE(most_fds, fds_before + 1 + 3 + 2 + 4);
    EXPECT_LT(resident_kb() - rss_before, 16 * 1024);
    for (NetConn* c : conns)
        if (c)
            conn_close(c);
    conn_close(listener);
    for (NetConn* p : players)
        conn_close(p);
}

// A running server's seats under the same flood: one seat for the flooding
// port, every other new connection from it closed at once; a fifth player
// of one host is told the game is full; real players keep joining.
TEST_F(SourcesTest, AFloodFromOnePortTakesAtMostOneSeatOfARunningServer) {
    PlayerTable players{};
    NetGame game;
    net_game_init(game, &players);
    ASSERT_EQ(open_network_game(DRIVER_ID_WINSOCK_WIN, 8, game, SetupHooks{}), SETUP_OK);
    const sockaddr_in target = socket_address("127.0.0.1", port);
    Plain flood("127.0.0.3");
    const int fds_before = open_descriptors();
    int most_fds = 0;
    for (uint32_t id = 1; id <= 1000; id++) {
        flood.send_to(target, connect_request(id));
        if (id % 50 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            take_joiners(game, 8, netlib_clock());
            most_fds = std::max(most_fds, open_descriptors());
        }
    }
    for (int i = 0; i < 20; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        take_joiners(game, 8, netlib_clock());
    }
    auto seats_of = [&](const std::string& host) {
        int n = 0;
        for (int p = FIRST_REMOTE_PLAYER; p <= 8; p++)
            n += host_of(conn_peer_address(player_conn(game, p))) == host;
        return n;
    };
    EXPECT_EQ(seats_of("127.0.0.3"), 1);
    EXPECT_LE(most_fds, fds_before + 2);
    EXPECT_EQ(game.refused_joins.load(), 0);  // the flood's other connections are dropped without a word

    // Five players from one host: four seats, the fifth told it is full.
    std::vector<Plain*> home;
    for (int i = 0; i < 5; i++) {
        home.push_back(new Plain("127.0.0.4"));
        home.back()->send_to(target, connect_request(77));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        take_joiners(game, 8, netlib_clock());
    }
    EXPECT_EQ(seats_of("127.0.0.4"), 4);
    EXPECT_EQ(game.refused_joins.load(), 1);
    EXPECT_EQ(std::string(game.last_refused), "127.0.0.4:" + std::to_string(home[4]->port()));
    // And one from yet another host still gets the last free seat.
    NetConn* last = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(conn_connect(last, ("127.0.0.1:" + std::to_string(port)).c_str()), 0);
    int result = CONNECT_TRYING;
    for (int i = 0; i < 200 && result == CONNECT_TRYING; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        take_joiners(game, 8, netlib_clock());
        result = conn_check_connect(last);
    }
    EXPECT_EQ(result, CONNECT_DONE);
    EXPECT_EQ(seats_of("127.0.0.1"), 1);
    leave_network_game(game);
    conn_close(last);
    for (Plain* p : home)
        delete p;
}

// A plain server on a machine with two addresses: its listening socket
// and its accepted one are bound to any address, so
// its replies to a request sent to 127.0.0.2 leave from 127.0.0.1. It sends
// the count until it is acknowledged.
class StrictServer {
public:
    StrictServer() : listening_("0.0.0.0"), accepted_("127.0.0.1") {
        thread_ = std::thread([this] { run(); });
    }
    ~StrictServer() {
        running_ = false;
        thread_.join();
    }
    int port() const { return listening_.port(); }
    int reply_port() const { return accepted_.port(); }

private:
    void run() {
        Bytes packet;
        sockaddr_in client{};
        bool joined = false, counted = false;
        uint8_t count[PLAYER_COUNT_MESSAGE_SIZE];
        put_player_count(count, 2);
        const Bytes count_packet = {1, 0, 0, 0, count[0], count[1]};
        while (running_) {
            sockaddr_in from{};
            if (listening_.take(packet, from) == 12) {
                client = from;
                joined = true;
                accepted_.send_to(client, Bytes(8, 0));
            }
            while (accepted_.take(packet, from) >= 0)
                if (packet.size() == 8 && packet[4] == 1)  // the count's acknowledgement
                    counted = true;
            if (joined && !counted)
                accepted_.send_to(client, count_packet);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    Plain listening_;
    Plain accepted_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

TEST_F(SourcesTest, TheGamesSetUpJoinsAServerThatAnswersFromAnotherAddressWithinAboutTwoSeconds) {
    StrictServer server;
    PlayerTable players{};
    NetGame game;
    net_game_init(game, &players);
    const std::string asked = "127.0.0.2:" + std::to_string(server.port());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(join_network_game(DRIVER_ID_WINSOCK_WIN, asked.c_str(), game, SetupHooks{}), SETUP_OK);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(3500));  // polls a second apart, and the grace of one
    EXPECT_EQ(game.player_count.load(), 2);
    const std::string from = "127.0.0.1:" + std::to_string(server.reply_port());
    EXPECT_EQ(std::string(conn_peer_address(player_conn(game, 2))), from);
    NetEvent events[NET_EVENT_QUEUE];
    const int n = net_events_pop(game.events, events, NET_EVENT_QUEUE);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(events[0].kind, NET_EVENT_OTHER_ADDRESS);
    char line[200];
    ASSERT_TRUE(event_console_line(events[0], line, sizeof line));
    EXPECT_EQ(std::string(line), "The server answered from " + from);
    leave_network_game(game);
}

}  // namespace
