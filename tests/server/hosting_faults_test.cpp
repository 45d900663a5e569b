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

// Whether the bot has printed server_gone, and with that reason.
bool heard_server_gone(const BotView& view, const std::string& why) {
    for (const BotEvent& e : view.events)
        if (e.event == "server_gone")
            return e.why == why;
    return false;
}

// The events a bot printed of one kind, about the player of that number.
int count_events(const BotView& view, const std::string& event, int player) {
    int n = 0;
    for (const BotEvent& e : view.events)
        n += e.event == event && e.player == player ? 1 : 0;
    return n;
}

TEST_F(Hosting, AKilledBotDisappearsAfterTenSecondsAndComesBackToItsSeatWhileAFullGameRefuses) {
    start_server(3);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    for (const char* name : {"Ann", "Bob", "Cy"})
        start_bot("R10", LONG_RUN_SECONDS, {"--name", name});
    ASSERT_TRUE(wait_for_server_line("all 3 seats taken", 60000));
    std::string why;
    ASSERT_TRUE(wait_until([&] { return all_agree({bot_view(0), bot_view(1), bot_view(2)}, &why); },
                           [&] { return server->running(); }, 60000, 100))
        << why;

    // A fourth player finds every seat held: told so, the server serves on.
    std::vector<long> in_before(5);
    for (int p = 2; p <= 4; p++)
        in_before[p] = last_stats_in(server_lines(), p);
    const int late = start_bot("R5", 30);
    EXPECT_EQ(bots[late]->wait(30000), 1);
    const BotView refused = bot_view(late);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_NE(refused.messages[0].find("is full"), std::string::npos) << refused.messages[0];
    EXPECT_EQ(refused.joined_players, 0);
    EXPECT_TRUE(wait_for_server_line("refused 127.0.0.1:", 10000));
    ASSERT_TRUE(wait_for_server_line("stats", 30000, count_server_lines("stats") + 1));
    for (int p = 2; p <= 4; p++)
        EXPECT_GT(last_stats_in(server_lines(), p), in_before[p]) << "the server stopped serving player " << p;

    // Cy is killed: gone for everyone after ten seconds of silence.
    int cy = 0;
    for (const std::string& line : server_lines())
        if (line.find("\"Cy\" joined") != std::string::npos)
            std::sscanf(line.c_str(), "player %d", &cy);
    ASSERT_GE(cy, 2);
    ASSERT_LE(cy, 4);
    bots[2]->send_signal(SIGKILL);
    bots[2]->wait(5000);
    const auto killed = Clock::now();
    const std::string silent = "player " + std::to_string(cy) + " \"Cy\" silent for 10 s";
    ASSERT_TRUE(wait_for_server_line(silent, 30000)) << "no line about the killed player";
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - killed).count(), 9.0)
        << "the killed player counted as gone too early";
    for (int b : {0, 1})
        EXPECT_TRUE(wait_until([&] { return count_events(bot_view(b), "left", cy) == 1; },
                               [&] { return server->running(); }, 10000, 100))
            << "bot " << b << " was not told that Cy left";

    // Cy starts again: it gets its old seat, and the others see it back.
    const int again = start_bot("D10", LONG_RUN_SECONDS, {"--name", "Cy"});
    const std::string back = "player " + std::to_string(cy) + " \"Cy\" back";
    ASSERT_TRUE(wait_for_server_line(back, 30000)) << "the restarted bot did not take its seat";
    for (int b : {0, 1}) {
        EXPECT_TRUE(wait_until([&] { return count_events(bot_view(b), "back", cy) == 1; },
                               [&] { return server->running(); }, 10000, 100))
            << "bot " << b << " did not see Cy come back";
        EXPECT_TRUE(wait_until(
            [&] {
                const BotView cy_view = bot_view(again);
                return cy_view.walk_ended && holds(bot_view(b), cy_view.walk_end, 1);
            },
            [&] { return server->running(); }, 20000, 100))
            << "bot " << b << " does not draw Cy where it stands";
    }
    EXPECT_TRUE(wait_until([&] { return bot_view(again).joined_players == 4; }, [] { return true; }, 5000));
    for (int i : {0, 1, again}) {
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
    start_server(2);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    start_bot("R10", LONG_RUN_SECONDS);
    start_bot("L10", LONG_RUN_SECONDS);
    ASSERT_TRUE(wait_for_server_line("all 2 seats taken", 60000));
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
                 line.rfind("game started", 0) != 0 && line.rfind("all 2 seats", 0) != 0)
            other++;
    }
    EXPECT_LE(refused, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(count_server_lines("player "), 2) << "only the two joins";
    server->send_signal(SIGTERM);
    EXPECT_EQ(server->wait(10000), 0);
}

// A server stopped on purpose tells its players at once; one frozen is
// given up by its players after thirty seconds of silence.
TEST_F(Hosting, SignalsEndTheServerWithZeroAndEveryBotHearsOfIt) {
    for (int signal : {SIGTERM, SIGINT}) {
        port = free_udp_port();
        start_server(3);
        ASSERT_TRUE(wait_for_server_line("listening on", 10000));
        const int first = static_cast<int>(bots.size());
        start_bot("still", LONG_RUN_SECONDS);
        start_bot("still", LONG_RUN_SECONDS);
        // One seat stays free: the game runs all the same.
        ASSERT_TRUE(wait_for_server_line("player ", 20000, 2));
        for (int b : {first, first + 1})
            ASSERT_TRUE(wait_until([&] { return bot_view(b).joined_players == 4; },
                                   [&] { return bots[b]->running(); }, 10000));
        server->send_signal(signal);
        const auto sent = Clock::now();
        for (int b : {first, first + 1}) {
            ASSERT_TRUE(wait_until([&] { return heard_server_gone(bot_view(b), "ended"); }, [] { return true; }, 5000, 10))
                << "bot " << b << ", " << strsignal(signal);
            EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 1.0)
                << "bot " << b << " heard of the end that late";
        }
        EXPECT_EQ(server->wait(5000), 0) << strsignal(signal);
        EXPECT_EQ(count_server_lines("stopping: signal during the game"), 1);
        for (int b : {first, first + 1}) {
            EXPECT_EQ(bots[b]->wait(5000), 0) << "a bot whose server ended, " << strsignal(signal);
            EXPECT_TRUE(bot_view(b).ended);
        }
    }
}

TEST_F(Hosting, BotsGiveUpAFrozenServerAfterThirtySeconds) {
    start_server(2);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    start_bot("still", LONG_RUN_SECONDS);
    start_bot("still", LONG_RUN_SECONDS);
    ASSERT_TRUE(wait_for_server_line("all 2 seats taken", 20000));
    server->send_signal(SIGSTOP);
    const auto frozen = Clock::now();
    for (int b : {0, 1}) {
        ASSERT_TRUE(wait_until([&] { return heard_server_gone(bot_view(b), "silent"); }, [] { return true; }, 60000, 100))
            << "bot " << b;
        EXPECT_GE(std::chrono::duration<double>(Clock::now() - frozen).count(), 29.0) << "bot " << b << " gave up early";
        BotView view = bot_view(b);
        int quiet = 0;
        for (const BotEvent& e : view.events)
            quiet += e.event == "server_quiet" ? 1 : 0;
        EXPECT_EQ(quiet, 1) << "bot " << b << " said the server went quiet " << quiet << " times";
        EXPECT_EQ(bots[b]->wait(5000), 0);
    }
    server->send_signal(SIGCONT);
    server->send_signal(SIGTERM);
    EXPECT_EQ(server->wait(10000), 0);
}

TEST_F(Hosting, BadOptionsAndABusyPortEndWithTwoAndSaySo) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--players", "8"}, "from 1 to 7"},
        {{"--players", "0"}, "from 1 to 7"},
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--players", "2", "--config", "/nonexistent/netlib.cfg"}, "does not exist"},
        {{"--players", "2", "--map", "/nonexistent/map.plm"}, "cannot be opened"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {PLM_SERVER_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string output;
        EXPECT_EQ(run_tool(argv, {"PATH=" + current_path()}, 10000, &output), 2) << c.args[0];
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    // A map file the map reader refuses: its reason, exit code 2.
    const std::string bad_map = dir + "/small.map";
    std::FILE* f = std::fopen(bad_map.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x05\x05", f);
    std::fclose(f);
    std::string map_output;
    EXPECT_EQ(run_tool({PLM_SERVER_BINARY, "--players", "2", "--map", bad_map}, {}, 10000, &map_output), 2);
    EXPECT_NE(map_output.find("refused: its size must be at least 22 x 16"), std::string::npos) << map_output;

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
    EXPECT_EQ(run_tool({PLM_SERVER_BINARY, "--players", "1", "--port", std::to_string(busy)}, {}, 10000, &output), 2);
    EXPECT_NE(output.find("cannot listen on UDP port " + std::to_string(busy)), std::string::npos) << output;
}

}  // namespace
