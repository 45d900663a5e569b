// Several threads at once: the default lock's exclusion, and opening and
// closing channels and connections concurrently. Run under ThreadSanitizer.
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int THREADS = 4;

template <typename Body>
void run_threads(Body body) {
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++)
        threads.emplace_back(body, t);
    for (std::thread& thread : threads)
        thread.join();
}

TEST(Threads, DefaultLockExcludesOtherThreads) {
    netlib_set_lock_hooks(nullptr, nullptr, nullptr, nullptr);
    void* lock = nullptr;
    netlib_mutex_create(&lock);
    ASSERT_NE(lock, nullptr);
    long counter = 0;  // plain on purpose: only the lock protects it
    run_threads([&](int) {
        for (int i = 0; i < 20000; i++) {
            netlib_mutex_lock(lock);
            counter++;
            netlib_mutex_unlock(lock);
        }
    });
    netlib_mutex_destroy(lock);
    EXPECT_EQ(counter, THREADS * 20000L);
}

class ThreadsTest : public NetTest {};

TEST_F(ThreadsTest, ChannelsAndConnectionsOpenAndCloseFromSeveralThreads) {
    const int drivers[] = {DRIVER_ID_NO_NETWORK, DRIVER_ID_LOCAL_HOST};
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    std::vector<int> failures(THREADS, 0);
    run_threads([&](int t) {
        for (int i = 0; i < 300; i++) {
            const int id = drivers[(t + i) % 2];
            NetChannel* chan = channel_open(id, nullptr);
            NetConn* conn = conn_open(DRIVER_ID_NO_NETWORK, nullptr);
            NetChannel* kept = channel_open(DRIVER_ID_NO_NETWORK, nullptr);
            if (!chan || !conn || !kept)
                failures[t]++;
            if (chan && channel_close(chan) != 0)
                failures[t]++;
            if (conn_close(conn) != 0)
                failures[t]++;
            if (i % 3 != 0 && channel_close(kept) != 0)  // every third stays open for shutdown
                failures[t]++;
        }
    });
    EXPECT_EQ(failures, std::vector<int>(THREADS, 0));
    EXPECT_EQ(netlib_stop(), 0);
}

TEST_F(ThreadsTest, TheTwoEndsOfAConnectionRunOnTwoThreads) {
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    NetConn* listener = conn_open(DRIVER_ID_LOCAL_HOST, "70");
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const ConnPair pair = join_listener(listener, "70");
    ASSERT_NE(pair.client, nullptr);
    NetConn* client = pair.client;
    NetConn* server = pair.server;
    constexpr int COUNT = 2000;
    const Deadline deadline(60);
    auto in_time = [&] { return !deadline.passed(); };
    std::atomic<int> echoed{0};
    int got = 0;
    bool in_order = true;
    std::thread echo([&] {
        std::deque<std::string> waiting;
        char buffer[32];
        while (echoed < COUNT && in_time()) {
            int n;
            while ((n = conn_receive(server, buffer, sizeof buffer)) > 0)
                waiting.emplace_back(buffer, n);
            if (!waiting.empty() &&
                conn_send(server, waiting.front().data(), static_cast<int>(waiting.front().size())) == 0) {
                waiting.pop_front();
                echoed++;
            }
        }
    });
    int sent = 0;
    char buffer[32];
    while (got < COUNT && in_time()) {
        if (sent < COUNT) {
            const std::string text = std::to_string(sent);
            if (conn_send(client, text.data(), static_cast<int>(text.size())) == 0)
                sent++;
        }
        int n;
        while ((n = conn_receive(client, buffer, sizeof buffer)) > 0) {
            in_order = in_order && std::string(buffer, n) == std::to_string(got);
            got++;
        }
        fake_clock_now += 1;  // what a full ring dropped is resent a thousand rounds later
    }
    echo.join();
    EXPECT_EQ(got, COUNT);
    EXPECT_EQ(echoed, COUNT);
    EXPECT_TRUE(in_order);
}

TEST_F(ThreadsTest, AcceptedConnectionsCloseWhileTheListenerAccepts) {
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    NetConn* listener = conn_open(DRIVER_ID_LOCAL_HOST, "71");
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    std::mutex handed_lock;
    std::vector<NetConn*> handed;
    bool done = false;
    int accepted = 0;
    std::thread closer([&] {
        for (;;) {
            std::vector<NetConn*> batch;
            {
                std::lock_guard<std::mutex> guard(handed_lock);
                batch.swap(handed);
                if (batch.empty() && done)
                    return;
            }
            for (NetConn* conn : batch)
                conn_close(conn);
            std::this_thread::yield();
        }
    });
    {
        RawPeer requester;
        requester.target("71");
        for (int i = 0; i < 500; i++) {
            // The same request again and again: each one after the accepted
            // connection closed makes a new connection, a repeat before that none.
            requester.send(connect_request(static_cast<uint32_t>(i % 3)));
            if (NetConn* conn = conn_accept(listener)) {
                accepted++;
                std::lock_guard<std::mutex> guard(handed_lock);
                handed.push_back(conn);
            }
            requester.take_all();
        }
        std::lock_guard<std::mutex> guard(handed_lock);
        done = true;
    }
    closer.join();
    EXPECT_GE(accepted, 3);
    EXPECT_EQ(conn_close(listener), 0);
}

}  // namespace
