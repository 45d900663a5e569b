// A server and two clients, each a process running the real tick, in a
// network namespace whose loopback drops 1 % and then 20 % of the UDP
// packets: the exchange never freezes, every player keeps seeing every
// other's latest position, and once the walk stops all positions agree.
// 60 seconds per loss rate: 45 walking, 15 more for the last states to settle.
#include "tests/netplay/support/loss_namespace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int PLAYERS = 3;
constexpr int WALK_MS = 45000;
constexpr int RUN_MS = 60000;

struct ViewLine {
    int samples, median, p99, max, final_x;
};

struct Report {
    int exit_code = -1;
    std::map<int, ViewLine> views;  // by the other player's id
    int self_x = -1;
    std::string text;
};

Report read_report(const std::string& path, int exit_code) {
    Report r;
    r.exit_code = exit_code;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        r.text += line + "\n";
        std::istringstream words(line);
        std::string kind;
        int id = 0;
        words >> kind >> id;
        if (kind == "view") {
            int other = 0;
            ViewLine v{};
            words >> other >> v.samples >> v.median >> v.p99 >> v.max >> v.final_x;
            r.views[other] = v;
        } else if (kind == "self") {
            words >> r.self_x;
        }
    }
    return r;
}

struct LossCase {
    int percent;
    int max_age_ticks;  // the longest any state may stay behind its player
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.percent << " % loss"; }

class TickLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(TickLossTest, EveryPlayerKeepsSeeingEveryOtherAndAllAgreeAtTheEnd) {
    const LossCase c = GetParam();
    LossNamespace ns;
    std::string why;
    if (!ns.create("tick", c.percent, &why))
        GTEST_SKIP() << "skipped: " << why;
    char dir_template[] = "/tmp/plmtickXXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string walk = std::to_string(WALK_MS), run = std::to_string(RUN_MS);
    const std::string count = std::to_string(PLAYERS);

    std::vector<pid_t> pids;
    for (int id = 1; id <= PLAYERS; id++) {
        const bool server = id == 1;
        const std::vector<std::string> args = {TICK_PEER_PATH, server ? "server" : "client",
                                               server ? "" : "127.0.0.1:24785", count, std::to_string(id), walk, run};
        pids.push_back(start_in_namespace(ns, args, dir + "/" + std::to_string(id)));
        ASSERT_GT(pids.back(), 0);
        if (server)
            usleep(300 * 1000);  // listening before the clients ask
    }
    std::map<int, Report> reports;
    for (int id = 1; id <= PLAYERS; id++) {
        const int code = wait_exit(pids[id - 1], RUN_MS + 15000);
        reports[id] = read_report(dir + "/" + std::to_string(id), code);
        remove((dir + "/" + std::to_string(id)).c_str());
    }
    rmdir(dir.c_str());

    for (int id = 1; id <= PLAYERS; id++) {
        const Report& r = reports[id];
        printf("player %d:\n%s", id, r.text.c_str());
        SCOPED_TRACE("player " + std::to_string(id) + ":\n" + r.text);
        ASSERT_EQ(r.exit_code, 0) << "the game was not gathered or the player did not end";
        for (int other = 1; other <= PLAYERS; other++) {
            if (other == id)
                continue;
            ASSERT_EQ(r.views.count(other), 1u) << "never heard of player " << other;
            const ViewLine& v = r.views.at(other);
            EXPECT_GT(v.samples, 0) << "player " << other;
            EXPECT_LE(v.max, c.max_age_ticks) << "the state of player " << other << " stayed behind too long";
            EXPECT_EQ(v.final_x, reports[other].self_x) << "player " << other << " is not where it stopped";
        }
    }
}

// A lost packet holds its exchange until it is resent, and a
// relayed state passes two exchanges: at 20 % loss several losses in a row
// happen, and the bounds leave room for them. A small flight is resent on
// the next tick, so at 20 % loss no state on an idle machine stays more than
// a few ticks behind (bench/netplay/tick_bench.sh: at most 7 to 8); 100
// ticks leaves room for a loaded machine and still fails on the back-off of
// 1 s resends.
INSTANTIATE_TEST_SUITE_P(Loss, TickLossTest, ::testing::Values(LossCase{1, 600}, LossCase{20, 100}),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                             return "Percent" + std::to_string(info.param.percent);
                         });

}  // namespace
