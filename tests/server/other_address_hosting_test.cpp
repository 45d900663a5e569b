// The programs across the addresses of one machine (127/8 is all
// loopback): pelmira-bot joining a server whose replies leave from another
// address than it asked, pelmira-server joined through 127.0.0.2, and a
// flood of fresh connect ids from one port at pelmira-server.
#include "tests/e2e/wait_until.h"
#include "tests/server/hosting_fixture.h"
#include "tests/server/raw_udp.h"
#include "tests/support/plain_udp.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using plain_udp::Bytes;
using plain_udp::connect_request;
using plain_udp::Plain;
using plain_udp::socket_address;

std::string host_of(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

int descriptors_of(int pid) {
    int n = 0;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (readdir(dir))
            n++;
        closedir(dir);
    }
    return n;
}

// A plain server on a second address of its machine: requests come in on
// a socket bound to any address; replies, the count (2 players),
// acknowledgements and a state block every round leave from a socket bound
// to 127.0.0.1.
class StrictServer {
public:
    StrictServer() : listening_("0.0.0.0"), accepted_("127.0.0.1") { thread_ = std::thread([this] { run(); }); }
    ~StrictServer() {
        running_ = false;
        thread_.join();
    }
    int port() const { return listening_.port(); }
    int states_in() const { return states_in_; }

private:
    void run() {
        Bytes packet;
        sockaddr_in client{};
        bool joined = false, counted = false;
        uint32_t next_out = 2;
        while (running_) {
            sockaddr_in from{};
            if (listening_.take(packet, from) == 12) {
                client = from;
                joined = true;
                accepted_.send_to(client, Bytes(8, 0));
            }
            while (accepted_.take(packet, from) >= 0) {
                if (packet.size() == 8 && packet[0] == 0 && packet[4] == 1) {
                    counted = true;
                } else if (packet.size() > 4 && (packet[0] | packet[1] | packet[2] | packet[3]) != 0) {
                    const Bytes ack = {0, 0, 0, 0, packet[0], packet[1], packet[2], packet[3]};
                    accepted_.send_to(client, ack);
                    if (packet.size() == 4 + 100)
                        states_in_++;
                }
            }
            if (joined && !counted)
                accepted_.send_to(client, {1, 0, 0, 0, 2, 0});
            if (counted) {  // a state block of the server's each round, which the client answers
                Bytes state(4 + 100, 0);
                for (int i = 0; i < 4; i++)
                    state[i] = static_cast<uint8_t>(next_out >> (8 * i));
                next_out++;
                accepted_.send_to(client, state);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Plain listening_;
    Plain accepted_;
    std::atomic<bool> running_{true};
    std::atomic<int> states_in_{0};
    std::thread thread_;
};

TEST_F(Hosting, TheBotJoinsAServerThatAnswersFromAnotherAddressWithinAboutTwoSeconds) {
    StrictServer strict;
    const std::vector<std::string> argv = {PLM_BOT_BINARY, "127.0.0.2:" + std::to_string(strict.port()), "--walk",
                                           "still", "--seconds", "30"};
    const auto start = Clock::now();
    bots.push_back(
        std::make_unique<Process>(argv, std::vector<std::string>{"PATH=" + current_path()}, dir, bot_output_path(0)));
    ASSERT_TRUE(wait_until([&] { return bot_view(0).joined_players == 2; }, [&] { return bots[0]->running(); }, 10000))
        << "the bot never joined";
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(took, 4.0) << "polls a second apart and the grace of one, and the count";
    bool said_so = false;
    for (const BotEvent& e : bot_view(0).events)
        said_so = said_so || e.event == "answered_from";
    EXPECT_TRUE(said_so) << "the bot says where the server answered from";
    ASSERT_TRUE(wait_until([&] { return strict.states_in() > 10; }, [&] { return bots[0]->running(); }, 10000))
        << "the bot plays with it";
}

TEST_F(Hosting, TheServerJoinedThroughAnotherAddressRepliesFromThatAddress) {
    start_server(1);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    Plain strict("127.0.0.1");
    const sockaddr_in asked = socket_address("127.0.0.2", port);
    Bytes reply;
    sockaddr_in from{};
    bool answered = false;
    for (int i = 0; i < 50 && !answered; i++) {  // a request every 100 ms, 5 s at most
        strict.send_to(asked, connect_request(42));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        answered = strict.take(reply, from) == 8;
    }
    ASSERT_TRUE(answered);
    EXPECT_EQ(reply, Bytes(8, 0));
    EXPECT_EQ(host_of(from), "127.0.0.2");
    EXPECT_NE(ntohs(from.sin_port), port) << "from the accepted connection's own socket";

    // A bot that asks at 127.0.0.2 joins at once and plays.
    server->send_signal(SIGTERM);
    ASSERT_EQ(server->wait(10000), 0);
    start_server(1);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    const std::vector<std::string> argv = {PLM_BOT_BINARY, "127.0.0.2:" + std::to_string(port), "--walk", "R5",
                                           "--seconds", "30"};
    bots.push_back(
        std::make_unique<Process>(argv, std::vector<std::string>{"PATH=" + current_path()}, dir, bot_output_path(0)));
    ASSERT_TRUE(wait_for_server_line("player ", 10000));
    EXPECT_TRUE(wait_until([&] { return bot_view(0).walk_ended; }, [&] { return bots[0]->running(); }, 20000));
    for (const BotEvent& e : bot_view(0).events)
        EXPECT_NE(e.event, "answered_from") << "the asked address answered";
}

// One port of 127.0.0.3 sends 1,000 fresh connect ids at a server of three
// seats: it takes one at most, so two bots still get seats and play, and
// the server's descriptors and memory stay bounded.
TEST_F(Hosting, AFloodOfFreshConnectIdsFromOnePortTakesAtMostOneSeatOfTheServer) {
    start_server(3);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    const int fds_before = descriptors_of(server->pid());
    const long rss_before = resident_kb(server->pid());
    Plain flood("127.0.0.3");
    const sockaddr_in target = socket_address("127.0.0.1", port);
    int most_fds = 0;
    for (uint32_t id = 1; id <= 1000; id++) {
        flood.send_to(target, connect_request(id));
        if (id % 100 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            most_fds = std::max(most_fds, descriptors_of(server->pid()));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    most_fds = std::max(most_fds, descriptors_of(server->pid()));
    EXPECT_LE(most_fds, fds_before + 2) << "the flood's seat, and one in passing";
    EXPECT_LT(resident_kb(server->pid()) - rss_before, 4096);
    start_bot("R10", 60);
    start_bot("L10", 60);
    ASSERT_TRUE(wait_for_server_line("player ", 20000, 2)) << "both bots got a seat";
    std::string why;
    EXPECT_TRUE(wait_until([&] { return all_agree({bot_view(0), bot_view(1)}, &why); },
                           [&] { return bots[0]->running() && bots[1]->running(); }, 30000))
        << why;
    for (int b : {0, 1})
        EXPECT_TRUE(bot_view(b).messages.empty()) << "bot " << b << " was refused";
    server->send_signal(SIGTERM);
    EXPECT_EQ(server->wait(10000), 0);
}

}  // namespace
