// Processes exchange reliable messages over the internet driver on
// 127.0.0.1: the test forks a child that connects to the parent's listener
// and echoes every message back, and clients that restart on the same
// port. Every wait is bounded.
#include "net/internal/reliable.h"
#include "net/netlib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Starts the library in the parent and opens a listener on a port the system picks.
void listen_on_a_free_port(NetConn*& listener, int& port) {
    netlib_set_clock(offset_clock);
    ASSERT_EQ(netlib_start(), 0);
    ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const char* local = static_cast<ReliableConn*>(listener->driver_data)->channel->local_address;
    port = atoi(strchr(local, ':') + 1);
}

// Kills and reaps a child the test did not wait for.
struct ChildGuard {
    pid_t pid;
    bool reaped = false;
    ~ChildGuard() {
        if (!reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// In a child: starts the library and connects from `binding` (null: a port
// the system picks) to the parent's listener on `port`. 0 when connected,
// else the exit code that tells where it stopped.
int child_connect(int port, const char* binding, std::chrono::steady_clock::time_point deadline, NetConn*& conn) {
    netlib_set_clock(offset_clock);
    if (netlib_start() != 0 || driver_start(DRIVER_ID_WINSOCK_WIN) != 1)
        return 11;
    conn = conn_open(DRIVER_ID_WINSOCK_WIN, binding);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    if (!conn || conn_connect(conn, address.c_str()) != 0)
        return 12;
    while (conn_check_connect(conn) == 0) {
        if (past(deadline))
            return 13;
        usleep(1000);
    }
    return 0;
}

// The child: connects to the port it reads from the pipe, echoes COUNT
// messages with their first byte turned upper case, waits for its echoes to
// be acknowledged. Its exit code tells where it stopped.
int run_child(int port_pipe) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int port = 0;
    pollfd entry{port_pipe, POLLIN, 0};
    if (poll(&entry, 1, 5000) != 1 || read(port_pipe, &port, sizeof port) != sizeof port)
        return 10;
    NetConn* conn = nullptr;
    if (const int failure = child_connect(port, nullptr, deadline, conn))
        return failure;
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
    ChildGuard guard{child};

    NetConn* listener = nullptr;
    int port = 0;
    ASSERT_NO_FATAL_FAILURE(listen_on_a_free_port(listener, port));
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

// A client process: reads the listener's port and its own port (0: the
// system picks one) from the pipe, connects from that port as the first
// connection of the process, sends RESTART_COUNT messages tagged with its
// name, waits until all are acknowledged and ends without closing anything,
// as a program that is killed does.
constexpr int RESTART_COUNT = 100;

int run_restarting_client(int pipe_end, const char* name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int ports[2] = {};
    pollfd entry{pipe_end, POLLIN, 0};
    if (poll(&entry, 1, 20000) != 1 || read(pipe_end, ports, sizeof ports) != sizeof ports)
        return 10;
    const std::string binding = ":" + std::to_string(ports[1]);
    NetConn* conn = nullptr;
    if (const int failure = child_connect(ports[0], ports[1] != 0 ? binding.c_str() : nullptr, deadline, conn))
        return failure;
    int sent = 0, unacked = 1;
    while (sent < RESTART_COUNT || unacked != 0) {
        if (past(deadline))
            return 14;
        const std::string text = std::string(name) + " " + std::to_string(sent);
        if (sent < RESTART_COUNT && conn_send(conn, text.data(), static_cast<int>(text.size())) == 0)
            sent++;
        conn_counts(conn, nullptr, &unacked);
        usleep(100);
    }
    return 0;
}

// Accepts every connection that comes and reads them all until one of
// them has given RESTART_COUNT messages named `name`, in order; that one,
// or null when a message was wrong or time ran out. A late copy of an
// earlier request may make a connection that never says anything; it is
// accepted and read like the others.
NetConn* take_messages(NetConn* listener, std::vector<NetConn*>& conns, const char* name,
                       std::chrono::steady_clock::time_point deadline) {
    std::vector<int> got(conns.size(), 0);
    char buffer[64];
    while (!past(deadline)) {
        if (NetConn* conn = conn_accept(listener)) {
            conns.push_back(conn);
            got.push_back(0);
        }
        for (size_t c = 0; c < conns.size(); c++) {
            int n;
            while ((n = conn_receive(conns[c], buffer, sizeof buffer)) > 0) {
                if (std::string(buffer, n) != std::string(name) + " " + std::to_string(got[c]++))
                    return nullptr;
            }
            if (got[c] == RESTART_COUNT)
                return conns[c];
        }
        usleep(100);
    }
    return nullptr;
}

bool child_ended_well(ChildGuard& guard, NetConn* keep_up, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    pid_t done = 0;
    while (done == 0 && !past(deadline)) {
        conn_pending(keep_up);
        done = waitpid(guard.pid, &status, WNOHANG);
        usleep(done ? 0 : 1000);
    }
    guard.reaped = done == guard.pid;
    return guard.reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(TwoProcesses, AClientRestartedOnTheSamePortJoinsAsANewConnection) {
    int pipes[2][2];
    pid_t pids[2];
    const char* names[2] = {"first", "second"};
    for (int c = 0; c < 2; c++) {
        ASSERT_EQ(pipe(pipes[c]), 0);
        pids[c] = fork();
        ASSERT_GE(pids[c], 0);
        if (pids[c] == 0) {
            close(pipes[c][1]);
            _exit(run_restarting_client(pipes[c][0], names[c]));
        }
        close(pipes[c][0]);
    }
    ChildGuard first_guard{pids[0]}, second_guard{pids[1]};

    NetConn* listener = nullptr;
    int ports[2] = {};
    ASSERT_NO_FATAL_FAILURE(listen_on_a_free_port(listener, ports[0]));
    ASSERT_EQ(write(pipes[0][1], ports, sizeof ports), static_cast<ssize_t>(sizeof ports));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<NetConn*> conns;
    NetConn* old_conn = take_messages(listener, conns, "first", deadline);
    ASSERT_NE(old_conn, nullptr) << "the first client's messages did not arrive";
    ASSERT_TRUE(child_ended_well(first_guard, old_conn, deadline));

    // The same port again, and the same connect id: the first of a new process.
    const std::string client_address = conn_peer_address(old_conn);
    ports[1] = atoi(strchr(client_address.c_str(), ':') + 1);
    ASSERT_EQ(write(pipes[1][1], ports, sizeof ports), static_cast<ssize_t>(sizeof ports));
    NetConn* new_conn = take_messages(listener, conns, "second", deadline);
    ASSERT_NE(new_conn, nullptr) << "the restarted client's messages did not arrive";
    EXPECT_NE(new_conn, old_conn);
    EXPECT_EQ(conn_peer_address(new_conn), client_address);
    EXPECT_TRUE(child_ended_well(second_guard, new_conn, deadline));
    // The old connection is still there for its owner to close.
    EXPECT_NE(conn_peer_address(old_conn), nullptr);
    EXPECT_EQ(conn_close(old_conn), 0);
    close(pipes[0][1]);
    close(pipes[1][1]);
    netlib_stop();
}

}  // namespace
