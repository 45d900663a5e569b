// Waiting on several sockets of 127.0.0.1 at once: which ones are reported,
// the same sockets waited on again and in another order, a socket closed
// while a set is kept for it and its descriptor number reused (by this and
// by another thread), a socket named twice, and no descriptor left behind.
#include "net/internal/socket_layer.h"
#include "tests/support/open_descriptors.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <thread>
#include <vector>

namespace {

constexpr int LONG_WAIT_US = 2000000;

SockHandle bound_socket() {
    const SockHandle sock = sock_open_udp();
    EXPECT_NE(sock, SOCK_INVALID);
    EXPECT_EQ(sock_set_nonblocking(sock), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(sock_bind(sock, &address), 0);
    return sock;
}

class SocketWait : public ::testing::Test {
protected:
    SockHandle sender = SOCK_INVALID;
    void SetUp() override { sender = bound_socket(); }
    void TearDown() override { sock_close(sender); }
    void send_to(SockHandle sock) {
        sockaddr_in to{};
        sock_name(sock, &to);
        ASSERT_EQ(sock_send_to(sender, "x", 1, &to), 1);
    }
    // readable[] of one wait, as a vector.
    std::vector<int> wait_on(const std::vector<SockHandle>& socks, int timeout_us, int* ready = nullptr) {
        uint8_t readable[SOCK_WAIT_MAX];
        const int got = sock_wait_readable(socks.data(), static_cast<int>(socks.size()), timeout_us, readable);
        if (ready)
            *ready = got;
        return std::vector<int>(readable, readable + socks.size());
    }
};

TEST_F(SocketWait, ReportsTheReadableOnesAgainUntilReadAndInAnyOrder) {
    const SockHandle a = bound_socket(), b = bound_socket(), c = bound_socket();
    int ready = -1;
    EXPECT_EQ(wait_on({a, b, c}, 1000, &ready), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ready, 0);
    send_to(b);
    EXPECT_EQ(wait_on({a, b, c}, LONG_WAIT_US, &ready), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(wait_on({a, b, c}, 0), (std::vector<int>{0, 1, 0})) << "still waiting: reported again";
    EXPECT_EQ(wait_on({c, a, b}, 0), (std::vector<int>{0, 0, 1})) << "another order";
    EXPECT_EQ(wait_on({a, c}, 0, &ready), (std::vector<int>{0, 0})) << "a set without it";
    EXPECT_EQ(ready, 0);
    char byte;
    sockaddr_in from{};
    ASSERT_EQ(sock_receive_from(b, &byte, 1, &from), 1);
    EXPECT_EQ(wait_on({a, b, c}, 0, &ready), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ready, 0);
    for (SockHandle s : {a, b, c})
        sock_close(s);
}

// The system forgets a closed socket's registration; a set kept for the
// same descriptor numbers would then sleep through what arrives at the
// socket that took the number over.
TEST_F(SocketWait, ASocketClosedAndItsNumberReusedIsWaitedOnAfresh) {
    for (const bool by_other_thread : {false, true}) {
        SCOPED_TRACE(by_other_thread ? "closed by another thread" : "closed by the waiting thread");
        const SockHandle a = bound_socket(), b = bound_socket();
        SockHandle c = SOCK_INVALID;
        auto waiter = [&](auto&& between) {
            EXPECT_EQ(wait_on({a, b}, 0), (std::vector<int>{0, 0}));
            between();
            send_to(c);
            int ready = -1;
            EXPECT_EQ(wait_on({c, b}, LONG_WAIT_US, &ready), (std::vector<int>{1, 0}));
            EXPECT_EQ(ready, 1);
        };
        auto reopen = [&] {
            sock_close(a);
            c = bound_socket();
            ASSERT_EQ(c, a) << "the lowest free descriptor is taken";
        };
        if (by_other_thread) {
            std::thread([&] { waiter([&] { std::thread(reopen).join(); }); }).join();
        } else {
            waiter(reopen);
        }
        sock_close(b);
        sock_close(c);
    }
}

TEST_F(SocketWait, ASocketNamedTwiceIsReportedInBothPlaces) {
    const SockHandle a = bound_socket(), b = bound_socket();
    send_to(a);
    int ready = -1;
    EXPECT_EQ(wait_on({a, b, a}, LONG_WAIT_US, &ready), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(ready, 2);
    sock_close(a);
    sock_close(b);
}

TEST_F(SocketWait, NoDescriptorOutlivesTheSocketsWaitedOn) {
    const int before = open_descriptors();
    const SockHandle a = bound_socket(), b = bound_socket();
    for (int i = 0; i < 3; i++)
        wait_on({a, b}, 0);
    sock_close(a);
    sock_close(b);
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
