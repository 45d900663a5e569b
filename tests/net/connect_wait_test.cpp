// Connecting and waiting: the number of polls, the results and the pause of
// one second between polls, under a fake clock that moves 250 ms a reading.
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/probe_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// One test body runs a table of cases through the three waiting calls. Each case sets the probe
// driver's answers, makes one call chosen by Op, and then checks the result, the number of polls,
// the time between them and the status left on the connection. Time comes from the fake clock,
// which the driver's poll times are measured against, while the real clock only limits how long
// the case may take.
enum class Op { wait, watch, watch_tries };

int callback_calls = 0;
// Kept at file scope, as is the counter, because the callback is a plain function without
// arguments.
int stop_on_call = 0;  // the callback asks to stop from this call on; 0: never

int watcher() {
    callback_calls++;
    return stop_on_call != 0 && callback_calls >= stop_on_call ? 1 : 0;
}

struct Case {
    const char* what;
    Op op;
    int tries;
    bool with_callback;
    int stop_on;
    int connect_result;
    // The driver's answers, one for each poll: 0 is still trying, above 0 connected, below 0
    // failed. Once they run out the driver goes on answering 0, so an empty script never connects.
    std::vector<int> script;
    // 0 when connected, 1 when given up while still trying, -1 when failed or refused.
    int result;
    int polls;
    // Makes the test library print a case by its description.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class ConnectWaitTest : public NetTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ConnectWaitTest, PollsAsOftenAsTheCyclesAllowOneSecondApart) {
    const Case& c = GetParam();
    probes_reset();
    probes[0].connect_result = c.connect_result;
    probes[0].check_script = c.script;
    const int id = driver_register(0, probe_driver(0));
    NetConn* conn = conn_open(id, nullptr);
    ASSERT_NE(conn, nullptr);
    // The counter outlives a case and has to start from 0 for each.
    callback_calls = 0;
    stop_on_call = c.stop_on;
    int (*callback)() = c.with_callback ? watcher : nullptr;
    fake_clock_step = 250;

    const auto real_start = std::chrono::steady_clock::now();
    int result = 0;
    switch (c.op) {
    case Op::wait: result = conn_connect_wait(conn, "there", c.tries); break;
    case Op::watch: result = conn_connect_watch(conn, "there", callback); break;
    case Op::watch_tries: result = conn_connect_watch_tries(conn, "there", callback, c.tries); break;
    }
    // Shows that the pauses run on the fake clock: four polls are at least three seconds apart in
    // all, which real waiting could not fit into two.
    EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds(2));
    EXPECT_EQ(result, c.result);
    const std::vector<int>& polls = probes[0].poll_times;
    EXPECT_EQ(polls.size(), static_cast<size_t>(c.polls));
    for (size_t i = 1; i < polls.size(); i++) {
        // At 250 ms a reading, one second takes four readings; the upper bound of 1500 leaves room
        // for two more in each cycle.
        EXPECT_GE(polls[i] - polls[i - 1], 1000) << "between polls " << i - 1 << " and " << i;
        EXPECT_LE(polls[i] - polls[i - 1], 1500) << "between polls " << i - 1 << " and " << i;
    }
    // The callback is called once in each cycle, the stopping one included. A refused attempt has
    // no cycles and is left out.
    if (c.with_callback && c.connect_result == 0) {
        EXPECT_EQ(callback_calls, c.polls);
    }
    // Giving up does not cancel the attempt: the connection stays connecting. Only failure or
    // refusal returns it to idle.
    EXPECT_EQ(conn->status, result == 0 ? CONN_CONNECTED : result == 1 ? CONN_CONNECTING : CONN_IDLE);
}

// In "stop on call 3" the callback returns 0 twice and then 1; the third cycle still polls, gets
// 0, and the call returns 1 after 3 polls.
const Case cases[] = {
    // conn_connect_wait: tries + 1 polls at most, at least one.
    {"wait, tries 0", Op::wait, 0, false, 0, 0, {}, 1, 1},
    {"wait, tries 2", Op::wait, 2, false, 0, 0, {}, 1, 3},
    {"wait, tries -4", Op::wait, -4, false, 0, 0, {}, 1, 1},
    {"wait, connects on poll 2", Op::wait, 5, false, 0, 0, {0, 1}, 0, 2},
    {"wait, fails on poll 2", Op::wait, 5, false, 0, 0, {0, -1}, -1, 2},
    {"wait, attempt refused", Op::wait, 5, false, 0, 1, {}, -1, 0},
    // conn_connect_watch: until the callback asks to stop; that cycle still polls.
    {"watch, stop at once", Op::watch, 0, true, 1, 0, {}, 1, 1},
    {"watch, stop at once but connected", Op::watch, 0, true, 1, 0, {1}, 0, 1},
    {"watch, stop at once but failed", Op::watch, 0, true, 1, 0, {-1}, -1, 1},
    {"watch, stop on call 3", Op::watch, 0, true, 3, 0, {}, 1, 3},
    {"watch, no callback, connects on poll 4", Op::watch, 0, false, 0, 0, {0, 0, 0, 1}, 0, 4},
    {"watch, attempt refused", Op::watch, 0, true, 0, 1, {}, -1, 0},
    // conn_connect_watch_tries: tries polls at most, at least one.
    {"watch tries 3", Op::watch_tries, 3, true, 0, 0, {}, 1, 3},
    {"watch tries 1", Op::watch_tries, 1, true, 0, 0, {}, 1, 1},
    {"watch tries 0", Op::watch_tries, 0, false, 0, 0, {}, 1, 1},
    {"watch tries 10, stop on call 2", Op::watch_tries, 10, true, 2, 0, {}, 1, 2},
    {"watch tries 10, connects on poll 3", Op::watch_tries, 10, true, 0, 0, {0, 0, 1}, 0, 3},
    {"watch tries 10, fails on poll 1", Op::watch_tries, 10, false, 0, 0, {-1}, -1, 1},
};

INSTANTIATE_TEST_SUITE_P(Cycles, ConnectWaitTest, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so "wait, tries -4" becomes
    // "wait__tries__4". Descriptions must therefore differ in more than punctuation, or two names
    // would be equal.
    for (const char* p = info.param.what; *p; p++)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
