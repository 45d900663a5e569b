// Two processes ping-pong 100-byte reliable messages over the internet
// driver inside a network namespace the test makes, where nftables drops
// 5 % of the UDP packets delivered (data and acknowledgements alike). No
// round may wait anywhere near the resend rate: a lost packet is made good
// within milliseconds. Both processes use the library's own clock, so the
// first second of each (the clock below the resend rate) is covered too.
// Skips where namespaces cannot be made (not root, no support).
#include "net/netlib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MESSAGE_SIZE = 100;
constexpr int LOSS_PERCENT = 5;
constexpr int PING_PONG_MS = 3000;
constexpr long long ROUND_BOUND_MS = 300;  // the fixed rule waits 1000 ms after a loss
constexpr const char* SERVER_ADDRESS = "127.0.0.1:24785";  // the namespace's own port space
// Both processes sleep this long when a poll found nothing, like a game
// between its network ticks: on a loaded machine a process that sleeps is
// scheduled again promptly, one that spins waits for its turn.
constexpr int IDLE_SLEEP_US = 100;

bool run(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A namespace named after the process, with loopback up and the random drop
// rule on the input hook; deleted when the record goes.
class LossyNamespace {
public:
    LossyNamespace() : name_("plm11loss" + std::to_string(getpid())) {
        made_ = run("ip netns add " + name_);
        if (!made_) {
            reason_ = "cannot create network namespaces here (needs root and ip netns)";
            return;
        }
        const std::string in = "ip netns exec " + name_ + " ";
        if (!run(in + "ip link set lo up") || !run(in + "nft add table inet loss") ||
            !run(in + "nft add chain inet loss input '{ type filter hook input priority 0; }'") ||
            !run(in + "nft add rule inet loss input meta l4proto udp numgen random mod 100 '<' " +
                 std::to_string(LOSS_PERCENT) + " drop"))
            reason_ = "cannot set up loopback and the nftables drop rule in the namespace";
    }
    ~LossyNamespace() {
        if (made_)
            run("ip netns del " + name_);
    }
    // Empty when the namespace is ready.
    const std::string& reason() const { return reason_; }
    // Moves the calling process into the namespace.
    bool enter() const {
        const int fd = open(("/run/netns/" + name_).c_str(), O_RDONLY);
        const bool entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            close(fd);
        return entered;
    }

private:
    std::string name_;
    bool made_ = false;
    std::string reason_;
};

// What the measuring process reports through its pipe.
struct Report {
    int error;  // 0, or where it stopped
    int rounds;
    long long max_round_ms;
    int slow_rounds;  // rounds above the bound
    int slowest_round;
    ConnStats after_slowest;  // the client's statistics right after that round
    uint32_t resends;
};

bool past(Clock::time_point deadline) { return Clock::now() > deadline; }

// Sends, trying again while the window is full, bounded by the deadline.
bool send_until(NetConn* conn, const char* bytes, int size, Clock::time_point deadline) {
    while (conn_send(conn, bytes, size) != 0) {
        if (past(deadline))
            return false;
        conn_pending(conn);
    }
    return true;
}

// The echoing process: accepts one connection and sends every message back
// until a 1-byte message ends it; then keeps acknowledging a little longer.
int run_server() {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    if (netlib_start() != 0 || driver_start(DRIVER_ID_WINSOCK_WIN) != 1)
        return 20;
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, SERVER_ADDRESS);
    if (!listener || conn_listen(listener) != 0)
        return 21;
    NetConn* conn = nullptr;
    while (!(conn = conn_accept(listener))) {
        if (past(deadline))
            return 22;
        usleep(200);
    }
    char buffer[MESSAGE_SIZE + 1];
    for (bool joined = false;;) {
        if (past(deadline))
            return 23;
        // Until the first message shows that the accept reply arrived, the
        // listener answers repeated connect requests.
        if (!joined && conn_accept(listener))
            return 26;
        const int n = conn_receive(conn, buffer, sizeof buffer);
        if (n < 0)
            return 24;
        joined |= n > 0;
        if (n == 1)
            break;
        if (n == 0)
            usleep(IDLE_SLEEP_US);
        if (n > 0 && !send_until(conn, buffer, n, deadline))
            return 25;
    }
    const auto linger = Clock::now() + std::chrono::milliseconds(300);
    while (!past(linger))
        conn_pending(conn);
    netlib_stop();
    return 0;
}

// The measuring process: connects, then sends numbered messages one at a
// time for a few seconds and times each until its echo is back.
Report run_client() {
    Report report{};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    if (netlib_start() != 0 || driver_start(DRIVER_ID_WINSOCK_WIN) != 1)
        return report.error = 10, report;
    NetConn* conn = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    if (!conn || conn_connect(conn, SERVER_ADDRESS) != 0)
        return report.error = 11, report;
    while (conn_check_connect(conn) != 1) {
        if (past(deadline))
            return report.error = 12, report;
        usleep(1000);
    }
    char message[MESSAGE_SIZE];
    char echo[MESSAGE_SIZE + 1];
    const auto end = Clock::now() + std::chrono::milliseconds(PING_PONG_MS);
    while (!past(end)) {
        snprintf(message, sizeof message, "round %d", report.rounds);
        memset(message + strlen(message), '.', MESSAGE_SIZE - strlen(message));
        const auto start = Clock::now();
        if (!send_until(conn, message, MESSAGE_SIZE, deadline))
            return report.error = 13, report;
        int n;
        while ((n = conn_receive(conn, echo, sizeof echo)) == 0) {
            if (past(deadline))
                return report.error = 14, report;
            usleep(IDLE_SLEEP_US);
        }
        if (n != MESSAGE_SIZE || memcmp(echo, message, MESSAGE_SIZE) != 0)
            return report.error = 15, report;
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (ms > report.max_round_ms) {
            report.max_round_ms = ms;
            report.slowest_round = report.rounds;
            conn_stats(conn, &report.after_slowest);
        }
        report.slow_rounds += ms > ROUND_BOUND_MS;
        report.rounds++;
    }
    ConnStats stats{};
    conn_stats(conn, &stats);
    report.resends = stats.resends;
    if (!send_until(conn, "!", 1, deadline))
        return report.error = 16, report;
    int unacked = 1;
    while (unacked != 0 && !past(deadline))
        conn_counts(conn, nullptr, &unacked);
    netlib_stop();
    return report;
}

// Forks a child that enters the namespace and runs body; the child's exit
// code is body's result, or 30 when it could not enter. The child runs at
// the highest priority it may have, so that the round trips it measures
// are those of the library and the packet loss, not of a busy machine's
// scheduler (which may hold a process back for tens of milliseconds).
template <typename Body>
pid_t fork_into(const LossyNamespace& ns, Body body) {
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        setpriority(PRIO_PROCESS, 0, -20);  // allowed to root; otherwise the priority stays
        _exit(ns.enter() ? body() : 30);
    }
    return pid;
}

struct Children {
    pid_t pids[2] = {-1, -1};
    ~Children() {
        for (pid_t pid : pids) {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    // The exit code of child i, waiting at most until the deadline; -1 when
    // it did not end normally in time.
    int wait_for(int i, Clock::time_point deadline) {
        int status = 0;
        while (!past(deadline)) {
            const pid_t done = waitpid(pids[i], &status, WNOHANG);
            if (done == pids[i]) {
                pids[i] = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }
};

TEST(NamespaceLoss, PingPongUnderFivePercentLossRecoversWithinMilliseconds) {
    LossyNamespace ns;
    if (!ns.reason().empty())
        GTEST_SKIP() << ns.reason();
    int report_pipe[2];
    ASSERT_EQ(pipe(report_pipe), 0);
    Children children;
    children.pids[0] = fork_into(ns, run_server);
    ASSERT_GT(children.pids[0], 0);
    children.pids[1] = fork_into(ns, [&] {
        close(report_pipe[0]);
        const Report report = run_client();
        return write(report_pipe[1], &report, sizeof report) == static_cast<ssize_t>(sizeof report) ? 0 : 31;
    });
    ASSERT_GT(children.pids[1], 0);
    close(report_pipe[1]);

    Report report{};
    report.error = -1;
    pollfd entry{report_pipe[0], POLLIN, 0};
    const bool reported = poll(&entry, 1, 30000) == 1 && read(report_pipe[0], &report, sizeof report) == sizeof report;
    close(report_pipe[0]);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    EXPECT_EQ(children.wait_for(1, deadline), 0) << "the measuring process";
    EXPECT_EQ(children.wait_for(0, deadline), 0) << "the echoing process";
    ASSERT_TRUE(reported) << "no report from the measuring process";
    ASSERT_EQ(report.error, 0);
    const ConnStats& at = report.after_slowest;
    EXPECT_EQ(report.slow_rounds, 0) << "longest round " << report.max_round_ms << " ms (round "
                                     << report.slowest_round << " of " << report.rounds << "), then round trip "
                                     << at.rtt_ms << " ms, deviation " << at.rtt_deviation_ms << " ms, timeout "
                                     << at.resend_timeout_ms << " ms";
    EXPECT_LE(report.max_round_ms, ROUND_BOUND_MS);
    // The loss was there and was made good by resending.
    EXPECT_GT(report.resends, 0u);
    EXPECT_GT(report.rounds, 100);
    RecordProperty("rounds", report.rounds);
    RecordProperty("max_round_ms", static_cast<int>(report.max_round_ms));
}

}  // namespace
