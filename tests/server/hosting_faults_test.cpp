// The dedicated server when things go wrong: a player killed mid-game, a
// player joining a full game, bad packets of every kind, signals, bad
// options and a port in use.
#include "tests/e2e/wait_until.h"
#include "tests/server/hosting_fixture.h"
#include "tests/server/raw_udp.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int LONG_RUN_SECONDS = 300;

using Clock = std::chrono::steady_clock;

// The in= count of player p in the last stats line, -1 if none.
long last_stats_in(const std::vector<std::string>& lines, int p) {
    long in = -1;
    const std::string key = " p" + std::to_string(p) + " in=";
    for (const std::string& line : lines) {
        const size_t at = line.rfind("stats", 0) == 0 ? line.find(key) : std::string::npos;
        if (at != std::string::npos)
            in = std::atol(line.c_str() + at + key.size());
    }
    return in;
}

// Whether bot `viewer` holds some player with active `active` at `spot`.
bool holds(const BotView& view, Spot spot, int active) {
    for (int p = 3; p <= 8; p++)
        if (!view.seen[p].empty() && view.seen[p].back().at == spot && view.seen[p].back().active == active)
            return true;
    return false;
}

TEST_F(Hosting, AKilledBotDisappearsAfterTenSecondsAndARejoiningBotIsRefused) {
    start_server(4);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    for (const char* walk : {"R10", "L10", "D10"})
        start_bot(walk, LONG_RUN_SECONDS);
    ASSERT_TRUE(wait_for_server_line("game started with 4 players", 60000));
    std::string why;
    ASSERT_TRUE(wait_until([&] { return all_agree({bot_view(0), bot_view(1), bot_view(2)}, &why); },
                           [&] { return server->running(); }, 60000, 100))
        << why;
    const Spot killed_at = bot_view(2).walk_end;

    bots[2]->send_signal(SIGKILL);
    bots[2]->wait(5000);
    const auto killed = Clock::now();
    ASSERT_TRUE(wait_for_server_line("player ", 30000, 4)) << "no line about the killed player";
    const double after_s = std::chrono::duration<double>(Clock::now() - killed).count();
    const std::vector<std::string> lines = server_lines();
    int silent_lines = 0, killed_player = 0;
    for (const std::string& line : lines) {
        if (line.find(" silent for 10 s") != std::string::npos) {
            silent_lines++;
            std::sscanf(line.c_str(), "player %d", &killed_player);
        }
    }
    EXPECT_EQ(silent_lines, 1);
    ASSERT_GE(killed_player, 2);
    ASSERT_LE(killed_player, 4);
    EXPECT_GE(after_s, 9.0) << "the killed player counted as gone too early";
    // The others stop drawing it: its last state for them says inactive.
    EXPECT_TRUE(wait_until([&] { return holds(bot_view(0), killed_at, 0) && holds(bot_view(1), killed_at, 0); },
                           [&] { return server->running(); }, 10000, 100))
        << "the killed bot is still drawn";
    EXPECT_TRUE(holds(bot_view(0), bot_view(1).walk_end, 1));
    EXPECT_TRUE(holds(bot_view(1), bot_view(0).walk_end, 1));

    // A bot joining the full game is connected by the library but never
    // counted in: it says so and ends with 1; the server keeps serving.
    std::vector<long> in_before(5);
    for (int p = 2; p <= 4; p++)
        in_before[p] = last_stats_in(server_lines(), p);
    const int late = start_bot("R5", 6);
    EXPECT_EQ(bots[late]->wait(30000), 1);
    const BotView refused = bot_view(late);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_NE(refused.messages[0].find("the game is full"), std::string::npos) << refused.messages[0];
    EXPECT_EQ(refused.joined_players, 0);
    EXPECT_TRUE(wait_for_server_line("refused 127.0.0.1:", 10000));
    const int stats_now = count_server_lines("stats");
    ASSERT_TRUE(wait_for_server_line("stats", 30000, stats_now + 1));
    for (int p = 2; p <= 4; p++) {
        if (p == killed_player)
            EXPECT_EQ(last_stats_in(server_lines(), p), in_before[p]) << "the killed player " << p << " answered";
        else
            EXPECT_GT(last_stats_in(server_lines(), p), in_before[p]) << "the server stopped serving player " << p;
    }
    EXPECT_TRUE(server->running());
    for (int i : {0, 1}) {
        bots[i]->send_signal(SIGTERM);
        EXPECT_EQ(bots[i]->wait(10000), 0);
    }
    server->send_signal(SIGTERM);
    EXPECT_EQ(server->wait(10000), 0);
}

std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

std::vector<uint8_t> connect_request(uint32_t id, uint8_t byte7 = 0) {
    std::vector<uint8_t> bytes = {'c', 'o', 'n', 'n', 'e', 'c', 't', byte7};
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(id >> shift));
    return bytes;
}

// Every kind of bad packet at every UDP port of the server.
void send_bad_packets(const std::vector<int>& ports, uint32_t seed) {
    std::mt19937 rng(seed);
    RawUdp raw;
    ASSERT_TRUE(raw.ok());
    for (int port : ports) {
        for (size_t size : {size_t{1}, size_t{3}, size_t{4}, size_t{7}})  // short
            raw.send_to(port, random_bytes(rng, size));
        for (size_t size : {size_t{16385}, size_t{30000}, size_t{65000}})  // long
            raw.send_to(port, random_bytes(rng, size));
        for (int i = 0; i < 200; i++)  // random
            raw.send_to(port, random_bytes(rng, 1 + rng() % 1400));
        for (uint32_t seq = 0; seq < 64; seq++) {  // spoofed acknowledgements
            std::vector<uint8_t> ack = {0, 0, 0, 0, static_cast<uint8_t>(seq), 0, 0, 0};
            raw.send_to(port, ack);
        }
        for (uint8_t bad : {uint8_t{1}, uint8_t{'!'}, uint8_t{0xFF}})  // connect requests with bad ids
            raw.send_to(port, connect_request(rng(), bad));
        raw.send_to(port, {'c', 'o', 'n', 'n', 'e', 'c', 't', 0});  // no id at all
        raw.send_to(port, connect_request(0xFFFFFFFFu));
    }
}

// Connect requests, each from a socket of its own, at the listening port.
void flood_connects(int port, int count) {
    for (int i = 0; i < count; i++) {
        RawUdp raw;
        raw.send_to(port, connect_request(static_cast<uint32_t>(i)));
    }
}

TEST_F(Hosting, BadPacketsLeaveTheGameRunningWithBoundedMemoryAndFewLines) {
    start_server(3);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    start_bot("R10", LONG_RUN_SECONDS);
    start_bot("L10", LONG_RUN_SECONDS);
    ASSERT_TRUE(wait_for_server_line("game started with 3 players", 60000));
    ASSERT_TRUE(wait_for_server_line("stats", 30000));
    const std::vector<int> ports = udp_ports_of(server->pid());
    ASSERT_EQ(ports.size(), 3u) << "the listener and two client channels";

    send_bad_packets(ports, 1);
    flood_connects(port, 1000);
    // Each round of the flood is taken in within ten seconds (one accept
    // per tick); then memory is measured, another round sent, measured again.
    ASSERT_TRUE(wait_for_server_line("stats", 30000, count_server_lines("stats") + 2));
    const long rss_after_one = resident_kb(server->pid());
    send_bad_packets(ports, 2);
    flood_connects(port, 1000);
    ASSERT_TRUE(wait_for_server_line("stats", 30000, count_server_lines("stats") + 2));
    const long rss_after_two = resident_kb(server->pid());
    ASSERT_GT(rss_after_one, 0);
    EXPECT_LT(rss_after_two - rss_after_one, 1024) << "kB more after a second round of the same packets";

    // Still serving both clients, each still seeing the other where it stands.
    const long in2 = last_stats_in(server_lines(), 2), in3 = last_stats_in(server_lines(), 3);
    ASSERT_TRUE(wait_for_server_line("stats", 30000, count_server_lines("stats") + 1));
    EXPECT_GT(last_stats_in(server_lines(), 2), in2);
    EXPECT_GT(last_stats_in(server_lines(), 3), in3);
    std::string why;
    EXPECT_TRUE(all_agree({bot_view(0), bot_view(1)}, &why)) << why;
    EXPECT_EQ(udp_ports_of(server->pid()).size(), 3u) << "sockets of refused joins left open";

    // At most one line per kind: the first refused join, nothing else new.
    int refused = 0, other = 0;
    for (const std::string& line : server_lines()) {
        if (line.rfind("refused ", 0) == 0)
            refused++;
        else if (line.rfind("stats", 0) != 0 && line.rfind("player ", 0) != 0 && line.rfind("listening", 0) != 0 &&
                 line.rfind("game started", 0) != 0)
            other++;
    }
    EXPECT_LE(refused, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(count_server_lines("player "), 2) << "only the two joins";
    server->send_signal(SIGTERM);
    EXPECT_EQ(server->wait(10000), 0);
}

TEST_F(Hosting, SignalsEndTheServerWithZeroDuringTheGatheringAndTheGame) {
    for (int signal : {SIGTERM, SIGINT}) {
        // Gathering: one client of two has joined.
        port = free_udp_port();
        start_server(3);
        ASSERT_TRUE(wait_for_server_line("listening on", 10000));
        const int waiting = start_bot("still", LONG_RUN_SECONDS);
        ASSERT_TRUE(wait_for_server_line("player 2 joined from 127.0.0.1:", 20000));
        server->send_signal(signal);
        EXPECT_EQ(server->wait(5000), 0) << strsignal(signal);
        EXPECT_EQ(count_server_lines("stopping: signal during the gathering"), 1);
        bots[waiting]->send_signal(signal);
        EXPECT_EQ(bots[waiting]->wait(5000), 0) << "a bot waiting for the count, " << strsignal(signal);

        // Game.
        port = free_udp_port();
        start_server(2);
        ASSERT_TRUE(wait_for_server_line("listening on", 10000));
        const int playing = start_bot("still", LONG_RUN_SECONDS);
        ASSERT_TRUE(wait_for_server_line("game started with 2 players", 20000));
        ASSERT_TRUE(wait_until([&] { return bot_view(playing).joined_players == 2; },
                               [&] { return bots[playing]->running(); }, 10000));
        server->send_signal(signal);
        EXPECT_EQ(server->wait(5000), 0) << strsignal(signal);
        EXPECT_EQ(count_server_lines("stopping: signal during the game"), 1);
        bots[playing]->send_signal(signal);
        EXPECT_EQ(bots[playing]->wait(5000), 0) << "a bot in a game, " << strsignal(signal);
        EXPECT_TRUE(bot_view(playing).ended);
    }
}

TEST_F(Hosting, BadOptionsAndABusyPortEndWithTwoAndSaySo) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--players", "9"}, "from 2 to 8"},
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--players", "2", "--config", "/nonexistent/netlib.cfg"}, "does not exist"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {PLM_SERVER_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string output;
        EXPECT_EQ(run_tool(argv, {"PATH=" + current_path()}, 10000, &output), 2) << c.args[0];
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    std::string help;
    EXPECT_EQ(run_tool({PLM_SERVER_BINARY, "--help"}, {}, 10000, &help), 0);
    EXPECT_NE(help.find("--players N"), std::string::npos);
    EXPECT_EQ(run_tool({PLM_BOT_BINARY, "--help"}, {}, 10000, &help), 0);
    EXPECT_NE(help.find("--walk PATTERN"), std::string::npos);
    EXPECT_EQ(run_tool({PLM_BOT_BINARY, "127.0.0.1", "--walk", "Z9"}, {}, 10000, &help), 2);
    EXPECT_NE(help.find("walk step 'Z9'"), std::string::npos) << help;

    // The port is taken by another socket: a clear message, exit code 2.
    RawUdp holder;
    ASSERT_TRUE(holder.ok());
    std::string output;
    const int busy = holder.port();
    EXPECT_EQ(run_tool({PLM_SERVER_BINARY, "--players", "2", "--port", std::to_string(busy)}, {}, 10000, &output), 2);
    EXPECT_NE(output.find("cannot listen on UDP port " + std::to_string(busy)), std::string::npos) << output;
}

}  // namespace
