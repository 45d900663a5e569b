// When the network tick's timer is installed and removed: only while a game
// runs, only for a program that asked for it, never twice, and a refused
// install is said at start-up and when a game begins.
#include "netplay/network_timer.h"
#include "netplay/network_tick.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the timer code against a fake install and remove that append a word to this shared string,
// so one text comparison checks which calls came, how many and in what order. The fixture plugs
// the fakes in and resets both shared variables before each test; a test sets refuse to make
// installs fail.
std::string calls_seen;
bool refuse = false;

int fake_install(void (*callback)(), int period_ms) {
    EXPECT_EQ(callback, network_tick);
    EXPECT_EQ(period_ms, 10);
    // A refused attempt is logged too, so a silent retry would show up as a second "refused ".
    calls_seen += refuse ? "refused " : "install ";
    return refuse ? -1 : 0;
}
void fake_remove(void (*callback)()) {
    EXPECT_EQ(callback, network_tick);
    calls_seen += "remove ";
}
constexpr TimerCalls FAKE = {fake_install, fake_remove};

struct NetworkTimer : ::testing::Test {
    void SetUp() override {
        network_timer_calls(&FAKE);
        calls_seen.clear();
        refuse = false;
    }
    void TearDown() override {
        // Must come before the fakes are unplugged: a test may end with a game running, as the
        // refusal test does, and that timer has to be removed through the fake.
        network_timer_use(false);
        network_timer_calls(nullptr);
    }
};

TEST_F(NetworkTimer, RunsWhileAGameRunsAndOnlyForAProgramThatUsesIt) {
    struct Step {
        const char* what;
        int step;  // 0 follow(false), 1 follow(true), 2 use(true), 3 use(false)
        const char* calls;
    };
    // Rows depend on their order, since the timer's state carries over from one to the next: the
    // second "a game begins" installs only because row two asked for the timer.
    const Step steps[] = {
        {"no program: a game begins", 1, ""},
        {"start-up checks the timer and leaves none", 2, "install remove "},
        {"idle frames", 0, ""},
        {"a game begins", 1, "install "},
        {"frames of the game", 1, ""},
        {"the game ends", 0, "remove "},
        {"idle frames after it", 0, ""},
        {"a second game", 1, "install "},
        {"shut-down during it", 3, "remove "},
        {"nothing after shut-down", 1, ""},
    };
    for (const Step& s : steps) {
        calls_seen.clear();
        const int result = s.step == 0 ? network_timer_follow(false)
                           : s.step == 1 ? network_timer_follow(true)
                           : s.step == 2 ? network_timer_use(true)
                                         : network_timer_use(false);
        EXPECT_EQ(result, 0) << s.what;
        EXPECT_EQ(calls_seen, s.calls) << s.what;
    }
}

TEST_F(NetworkTimer, ARefusedInstallIsSaidAndTriedAgainAtTheNextGame) {
    refuse = true;
    EXPECT_EQ(network_timer_use(true), -1) << "start-up must fail";

    refuse = false;
    // Start-up leaves no timer installed, so the follow(true) below has to attempt an install and
    // meets the refusal.
    ASSERT_EQ(network_timer_use(true), 0);
    refuse = true;
    calls_seen.clear();
    EXPECT_EQ(network_timer_follow(true), -1);
    EXPECT_EQ(network_timer_follow(false), 0);
    EXPECT_EQ(calls_seen, "refused ") << "nothing installed, so nothing to remove";
    refuse = false;
    calls_seen.clear();
    EXPECT_EQ(network_timer_follow(true), 0);
    EXPECT_EQ(calls_seen, "install ");
}

}  // namespace
