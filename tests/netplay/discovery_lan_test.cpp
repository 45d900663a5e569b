// The search for games between two hosts of a LAN made by the test (two
// network namespaces and a veth pair, so that broadcasts are real): host A
// runs pelmira-server and a player's game that serves (serving_peer), and
// two servers a default search must not list (--no-discovery, and another
// --discovery-port); host B searches with pelmira-bot --find and sends
// floods and malformed queries with discovery_probe.
#include "tests/e2e/process.h"
#include "tests/e2e/temp_dir.h"
#include "tests/netplay/support/lan_pair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int DISCOVERY_PORT = 24786;
constexpr int REPLIES_PER_SOURCE = 4;  // per second, as the servers allow
constexpr int QUERY_SIZE = 128;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value of "key" in a JSON line of the bot: a text without its quotes,
// or a number as written; "" when absent.
std::string field(const std::string& line, const std::string& key) {
    const std::string at = "\"" + key + "\":";
    const size_t start = line.find(at);
    if (start == std::string::npos)
        return "";
    size_t p = start + at.size();
    if (p < line.size() && line[p] == '"') {
        const size_t end = line.find('"', p + 1);
        return line.substr(p + 1, end - p - 1);
    }
    const size_t end = line.find_first_of(",}", p);
    return line.substr(p, end - p);
}

class DiscoveryLan : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!lan.create("dl", &why))
            GTEST_SKIP() << "skipped: " << why;
        dir = make_temp_dir("plm_discovery_lan");
        server = std::make_unique<Process>(
            lan.in_a({PLM_SERVER_BINARY, "--players", "2", "--name", "Dedicated"}), env(), dir, dir + "/server.out");
        game = std::make_unique<Process>(lan.in_a({SERVING_PEER_PATH, "Ann", "/home/ann/maps/meadow.map", "2", "24795"}),
                                         env(), dir, dir + "/game.out");
        // Two servers no default search may find: one that answers none, one
        // that answers on another discovery port.
        quiet = std::make_unique<Process>(
            lan.in_a({PLM_SERVER_BINARY, "--players", "1", "--port", "24805", "--no-discovery"}), env(), dir,
            dir + "/quiet.out");
        elsewhere = std::make_unique<Process>(lan.in_a({PLM_SERVER_BINARY, "--players", "3", "--port", "24815",
                                                        "--discovery-port", "24800", "--name", "Elsewhere"}),
                                              env(), dir, dir + "/elsewhere.out");
        ASSERT_TRUE(wait_for(dir + "/quiet.out", "game started", 10000)) << read_file(dir + "/quiet.out");
        ASSERT_EQ(read_file(dir + "/quiet.out").find("searches"), std::string::npos) << read_file(dir + "/quiet.out");
        ASSERT_TRUE(wait_for(dir + "/elsewhere.out", "answering searches on UDP port 24800", 10000))
            << read_file(dir + "/elsewhere.out");
        ASSERT_TRUE(wait_for(dir + "/server.out", "answering searches on UDP port 24786", 10000))
            << read_file(dir + "/server.out");
        ASSERT_TRUE(wait_for(dir + "/game.out", "gathering", 10000)) << read_file(dir + "/game.out");
        ASSERT_NE(read_file(dir + "/game.out").find("answering\n"), std::string::npos);
    }
    void TearDown() override {
        for (Process* p : {bot.get(), game.get(), server.get(), quiet.get(), elsewhere.get()})
            if (p != nullptr)
                p->stop();
        if (!dir.empty())
            remove_tree(dir);
    }

    static std::vector<std::string> env() { return {"PATH=" + current_path()}; }

    static bool wait_for(const std::string& path, const std::string& text, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (read_file(path).find(text) != std::string::npos)
                return true;
            sleep_ms(20);
        }
        return false;
    }

    // pelmira-bot --find on host B: its "found" lines by address, its
    // wall time in *ms.
    std::map<std::string, std::string> find_from_b(int* ms, std::string* all,
                                                   const std::vector<std::string>& extra = {}) {
        const auto start = std::chrono::steady_clock::now();
        std::string out;
        std::vector<std::string> argv = {PLM_BOT_BINARY, "--find"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const int code = run_tool(lan.in_b(argv), env(), 10000, &out);
        *ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(code, 0) << out;
        *all = out;
        std::map<std::string, std::string> found;
        for (const std::string& line : lines_of(out))
            if (field(line, "kind") == "found")
                found[field(line, "address")] = line;
        return found;
    }

    struct ProbeResult {
        int sent = -1, replies = -1, largest = -1, sources = -1;
    };
    // discovery_probe on host B, to the LAN's broadcast address.
    ProbeResult probe(const std::string& kind, int count, int spread_ms, int listen_ms) {
        std::string out;
        const int code = run_tool(lan.in_b({DISCOVERY_PROBE_PATH, LAN_BROADCAST, std::to_string(DISCOVERY_PORT), kind,
                                            std::to_string(count), std::to_string(spread_ms), std::to_string(listen_ms)}),
                                  env(), spread_ms + listen_ms + 10000, &out);
        EXPECT_EQ(code, 0) << out;
        ProbeResult r;
        std::sscanf(out.c_str(), "sent %d replies %d largest %d sources %d", &r.sent, &r.replies, &r.largest,
                    &r.sources);
        return r;
    }

    LanPair lan;
    std::string dir;
    std::unique_ptr<Process> server, game, bot, quiet, elsewhere;
};

TEST_F(DiscoveryLan, ASearchFromAnotherHostFindsBothGamesWithinASecond) {
    int ms = 0;
    std::string out;
    std::map<std::string, std::string> found = find_from_b(&ms, &out);
    ASSERT_EQ(found.size(), 2u) << out;
    const std::string dedicated = found["10.77.0.1:24785"], gathering = found["10.77.0.1:24795"];
    ASSERT_FALSE(dedicated.empty()) << out;
    ASSERT_FALSE(gathering.empty()) << out;
    struct Expect {
        const std::string& line;
        const char* host;
        const char* map;
        const char* joined;
        const char* expected;
        const char* started;
    } expects[] = {
        {dedicated, "Dedicated", "start-up map", "0", "2", "1"},  // the server plays no one
        {gathering, "Ann", "meadow.map", "1", "2", "0"},          // the host plays, nobody joined yet
    };
    for (const Expect& e : expects) {
        EXPECT_EQ(field(e.line, "host"), e.host) << e.line;
        EXPECT_EQ(field(e.line, "map"), e.map) << e.line;
        EXPECT_EQ(field(e.line, "joined"), e.joined) << e.line;
        EXPECT_EQ(field(e.line, "expected"), e.expected) << e.line;
        EXPECT_EQ(field(e.line, "started"), e.started) << e.line;
        EXPECT_EQ(field(e.line, "protocol"), "1") << e.line;
        EXPECT_LT(std::stoi(field(e.line, "t")), 1000) << "answered within the search's second: " << e.line;
    }
    EXPECT_LT(ms, 5000) << "the search ends after about a second";
    EXPECT_NE(out.find("{\"t\":"), std::string::npos);
    EXPECT_NE(out.find("\"kind\":\"searched\",\"games\":2"), std::string::npos) << out;

    // The server answering on another port is found there, and alone.
    found = find_from_b(&ms, &out, {"--discovery-port", "24800"});
    ASSERT_EQ(found.size(), 1u) << out;
    EXPECT_EQ(field(found["10.77.0.1:24815"], "host"), "Elsewhere") << out;
    EXPECT_EQ(field(found["10.77.0.1:24815"], "expected"), "3") << out;

    // A player from host B joins the serving game: it starts, and says so.
    bot = std::make_unique<Process>(lan.in_b({PLM_BOT_BINARY, "10.77.0.1:24795", "--seconds", "20", "--name", "Bob"}),
                                    env(), dir, dir + "/bot.out");
    ASSERT_TRUE(wait_for(dir + "/game.out", "started", 15000)) << read_file(dir + "/bot.out");
    found = find_from_b(&ms, &out);
    ASSERT_EQ(found.size(), 2u) << out;
    EXPECT_EQ(field(found["10.77.0.1:24795"], "joined"), "2") << out;
    EXPECT_EQ(field(found["10.77.0.1:24795"], "expected"), "2") << out;
    EXPECT_EQ(field(found["10.77.0.1:24795"], "started"), "1") << out;
}

TEST_F(DiscoveryLan, MalformedQueriesGetNoReply) {
    for (const char* kind : {"short", "long", "empty", "magic", "version", "padding", "reply"}) {
        const ProbeResult r = probe(kind, 3, 0, 300);
        EXPECT_EQ(r.sent, 3) << kind;
        EXPECT_EQ(r.replies, 0) << kind;
    }
    // Both servers were there all along: a query gets both replies.
    const ProbeResult good = probe("good", 1, 0, 500);
    EXPECT_EQ(good.replies, 2);
}

TEST_F(DiscoveryLan, AQueryFloodGetsBoundedRepliesNoLargerThanItsQueries) {
    struct Flood {
        const char* what;
        int count, spread_ms, listen_ms;
        int windows;  // seconds of replies the servers may send
    } floods[] = {
        {"500 queries at once", 500, 0, 800, 1},
        {"1000 queries over 2 seconds", 1000, 2000, 2500, 3},
    };
    for (const Flood& f : floods) {
        sleep_ms(1100);  // the last flood's second is over
        const ProbeResult r = probe("good", f.count, f.spread_ms, f.listen_ms);
        EXPECT_EQ(r.sent, f.count) << f.what;
        EXPECT_GE(r.replies, 2) << f.what << ": each server still answers";
        EXPECT_LE(r.replies, 2 * REPLIES_PER_SOURCE * f.windows) << f.what;
        EXPECT_LE(r.largest, QUERY_SIZE) << f.what;
        EXPECT_EQ(r.sources, 1) << f.what << ": only host A answers";
    }
}

}  // namespace
