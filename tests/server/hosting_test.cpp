// The dedicated server with bots on 127.0.0.1 and under loss: everyone
// joins and sees everyone else walk; a player who is killed disappears and
// cannot join again; bad packets change nothing; signals end it cleanly.
#include "tests/e2e/wait_until.h"
#include "tests/server/hosting_fixture.h"
#include "tests/server/raw_udp.h"

#include <signal.h>

#include <cctype>
#include <chrono>
#include <utility>
#include <random>

namespace {

// Seven walks with seven different end points, all inside the default map.
const std::vector<std::string> WALKS = {"R30", "L30", "D30", "U20", "RD25", "LU15,R10", "R10,D20,L5"};
// The way back of a walk: its steps in reverse order, each the opposite way.
std::string way_back(const std::string& walk) {
    const std::pair<std::string, std::string> OPPOSITE[] = {{"LU", "RD"}, {"LD", "RU"}, {"RU", "LD"}, {"RD", "LU"},
                                                            {"L", "R"},   {"R", "L"},   {"U", "D"},   {"D", "U"}};
    std::vector<std::string> steps;
    size_t start = 0;
    for (size_t comma; (comma = walk.find(',', start)) != std::string::npos; start = comma + 1)
        steps.push_back(walk.substr(start, comma - start));
    steps.push_back(walk.substr(start));
    std::string back;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        for (const auto& [from, to] : OPPOSITE) {
            if (step->rfind(from, 0) == 0 && std::isdigit(static_cast<unsigned char>((*step)[from.size()]))) {
                back += (back.empty() ? "" : ",") + to + step->substr(from.size());
                break;
            }
        }
    }
    return back;
}

// The same end points over five times the way (there, back, there, back,
// there): under loss an exchange may pause for a second or two.
std::vector<std::string> long_walks() {
    std::vector<std::string> walks;
    for (const std::string& w : WALKS)
        walks.push_back(w + "," + way_back(w) + "," + w + "," + way_back(w) + "," + w);
    return walks;
}

constexpr int BOT_COUNT = 7;
constexpr int LONG_RUN_SECONDS = 300;  // the tests stop the bots themselves

class SevenBots : public Hosting {
protected:
    // Starts the server for eight players and the seven bots, waits until
    // every bot holds every other bot where it stands (at most `timeout_ms`),
    // stops the bots with SIGTERM and checks what each printed.
    // Each bot first stands for `stand_frames`, so that everyone is in the
    // game, whenever its count arrived, before anyone walks.
    void play_and_check(const std::vector<std::string>& walks, int timeout_ms, int max_gap_ms, int stand_frames,
                        int min_spots) {
        start_server(BOT_COUNT);
        ASSERT_TRUE(wait_for_server_line("listening on :" + std::to_string(port), 10000));
        for (const std::string& walk : walks)
            start_bot("S" + std::to_string(stand_frames) + "," + walk, LONG_RUN_SECONDS);
        ASSERT_TRUE(wait_for_server_line("all 7 seats taken", 60000));
        std::string why;
        const bool agreed = wait_until(
            [&] {
                std::vector<BotView> views;
                for (int i = 0; i < BOT_COUNT; i++)
                    views.push_back(bot_view(i));
                return all_agree(views, &why);
            },
            [&] { return server->running(); }, timeout_ms, 200);
        ASSERT_TRUE(agreed) << why;
        for (auto& bot : bots)
            bot->send_signal(SIGTERM);
        for (int i = 0; i < BOT_COUNT; i++)
            EXPECT_EQ(bots[i]->wait(10000), 0) << "bot " << i;

        std::vector<BotView> views;
        for (int i = 0; i < BOT_COUNT; i++)
            views.push_back(bot_view(i));
        ASSERT_TRUE(all_agree(views, &why)) << why;
        for (int b = 0; b < BOT_COUNT; b++) {
            const BotView& view = views[b];
            EXPECT_EQ(view.joined_players, 8) << "bot " << b;
            EXPECT_TRUE(view.ended) << "bot " << b;
            EXPECT_GE(view.max_gap_ms, 0) << "bot " << b;
            EXPECT_LT(view.max_gap_ms, max_gap_ms) << "bot " << b << " waited that long for the server";
            // Player 2 is the server, which plays no one.
            ASSERT_FALSE(view.seen[2].empty()) << "bot " << b;
            EXPECT_EQ(view.seen[2].back().active, 0) << "bot " << b;
            for (int a = 0; a < BOT_COUNT; a++) {
                if (a == b)
                    continue;
                // The player that ends where bot a ends is bot a: what bot b
                // saw of it lies on bot a's own path, in order, at many points.
                int slot = 0;
                for (int p = 3; p <= 8; p++)
                    if (!view.seen[p].empty() && view.seen[p].back().at == views[a].walk_end)
                        slot = p;
                ASSERT_NE(slot, 0);
                std::string out_of_place;
                EXPECT_TRUE(follows_path(view.seen[slot], views[a].path, &out_of_place))
                    << "bot " << b << " watching bot " << a << " (" << walks[a] << "): " << out_of_place;
                EXPECT_GE(distinct_spots(view.seen[slot]), min_spots)
                    << "bot " << b << " saw bot " << a << " (" << walks[a] << ") jump instead of walk";
                // Seats are taken while the game runs: a bot may see
                // another's seat empty before that one joins, never after.
                bool joined = false;
                for (const SeenRecord& s : view.seen[slot]) {
                    joined = joined || s.active == 1;
                    if (joined) {
                        EXPECT_EQ(s.active, 1) << "bot " << b << " lost bot " << a << " at t=" << s.t;
                    }
                }
            }
        }
        server->send_signal(SIGTERM);
        EXPECT_EQ(server->wait(10000), 0);
        EXPECT_EQ(count_server_lines("player "), 7);  // joins only: nobody went silent
        EXPECT_EQ(count_server_lines("stopping: signal during the game"), 1);
    }
};

TEST_F(SevenBots, AllJoinAndEachSeesEveryOtherWalkToWhereItStands) {
    ASSERT_EQ(way_back("LU15,R10"), "L10,RD15");
    play_and_check(WALKS, 90000, 2000, 60, 5);
}

TEST_F(SevenBots, UnderTwentyPercentLossTheGameStillConverges) {
    LossNamespace lossy(20);
    if (!lossy.ready())
        GTEST_SKIP() << "no lossy network namespace: " << lossy.why();
    ns = &lossy;
    // Under loss an exchange may wait for resends, never for the ten
    // seconds after which a player counts as gone.
    // Seen between start and end at least once: the exchange went on
    // while it walked.
    play_and_check(long_walks(), 180000, 10000, 150, 3);
}

}  // namespace
