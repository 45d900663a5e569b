// Two processes exchange reliable messages over the internet driver on
// 127.0.0.1: the test forks a child that connects to the parent's listener
// and echoes every message back. Every wait is bounded.
#include "net/netlib.h"
#include "net/reliable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int COUNT = 500;

// Real milliseconds, started well past the resend rate so that a message
// goes out as soon as it is queued.
int offset_clock() {
    using namespace std::chrono;
    static const steady_clock::time_point base = steady_clock::now();
    return 100000 + static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - base).count());
}

bool past(std::chrono::steady_clock::time_point deadline) { return std::chrono::steady_clock::now() > deadline; }

// The child: connects to the port it reads from the pipe, echoes COUNT
// messages with their first byte turned upper case, waits for its echoes to
// be acknowledged. Its exit code tells where it stopped.
int run_child(int port_pipe) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int port = 0;
    pollfd entry{port_pipe, POLLIN, 0};
    if (poll(&entry, 1, 5000) != 1 || read(port_pipe, &port, sizeof port) != sizeof port)
        return 10;
    netlib_set_clock(offset_clock);
    if (netlib_start() != 0 || driver_start(DRIVER_ID_WINSOCK_WIN) != 1)
        return 11;
    NetConn* conn = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    if (!conn || conn_connect(conn, address.c_str()) != 0)
        return 12;
    while (conn_check_connect(conn) == 0) {
        if (past(deadline))
            return 13;
        usleep(1000);
    }
    // Receiving goes on while echoes wait for room in the send window, so
    // neither side's window stays full.
    std::deque<std::string> echoes;
    int echoed = 0;
    char buffer[256];
    while (echoed < COUNT) {
        if (past(deadline))
            return 14;
        int n;
        while ((n = conn_receive(conn, buffer, sizeof buffer)) > 0) {
            buffer[0] = static_cast<char>(toupper(buffer[0]));
            echoes.emplace_back(buffer, n);
        }
        if (n < 0)
            return 15;
        if (!echoes.empty() && conn_send(conn, echoes.front().data(), static_cast<int>(echoes.front().size())) == 0) {
            echoes.pop_front();
            echoed++;
        }
    }
    int unacked = 1;
    while (unacked != 0) {
        if (past(deadline))
            return 17;
        conn_counts(conn, nullptr, &unacked);
    }
    netlib_stop();
    return 0;
}

TEST(TwoProcesses, ReliableMessagesOverUdpOnLoopback) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[1]);
        _exit(run_child(fds[0]));
    }
    close(fds[0]);
    struct ChildGuard {
        pid_t pid;
        bool reaped = false;
        ~ChildGuard() {
            if (!reaped) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } guard{child};

    netlib_set_clock(offset_clock);
    ASSERT_EQ(netlib_start(), 0);
    ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const char* local = static_cast<ReliableConn*>(listener->driver_data)->channel->local_address;
    const int port = atoi(strchr(local, ':') + 1);
    ASSERT_EQ(write(fds[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(fds[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    NetConn* peer = nullptr;
    while (!peer) {
        ASSERT_FALSE(past(deadline)) << "nobody connected";
        peer = conn_accept(listener);
        usleep(peer ? 0 : 1000);
    }
    int sent = 0, got = 0;
    char buffer[256];
    while (got < COUNT) {
        ASSERT_FALSE(past(deadline)) << "sent " << sent << ", got back " << got;
        if (sent < COUNT) {
            const int n = snprintf(buffer, sizeof buffer, "message %d of the parent", sent);
            if (conn_send(peer, buffer, n) == 0)
                sent++;
        }
        // Take every message waiting: a receive window left full drops what
        // comes next until it is resent, a second later.
        int n;
        while ((n = conn_receive(peer, buffer, sizeof buffer)) > 0) {
            ASSERT_EQ(std::string(buffer, n), "Message " + std::to_string(got) + " of the parent");
            got++;
        }
        ASSERT_EQ(n, 0);
    }
    int status = 0;
    pid_t done = 0;
    while (done == 0 && !past(deadline)) {
        conn_pending(peer);  // keeps acknowledging the child's last echoes
        done = waitpid(child, &status, WNOHANG);
        usleep(done ? 0 : 1000);
    }
    ASSERT_EQ(done, child) << "the child did not finish";
    guard.reaped = true;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    netlib_stop();
}

}  // namespace
