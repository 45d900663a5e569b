// Several threads at once: the default lock's exclusion, opening and
// closing channels and connections concurrently, and a listener answering
// repeated requests while the connections it accepted are in use. Run under
// ThreadSanitizer.
#include "net/internal/reliable.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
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
    std::atomic<bool> all_back{false};
    int got = 0;
    bool in_order = true;
    // The echo side keeps updating its end until everything is back: its
    // last echoes may still need resending after the last send.
    std::thread echo([&] {
        std::deque<std::string> waiting;
        char buffer[32];
        while (!all_back && in_time()) {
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
        fake_clock_now += 1;  // what a full ring dropped is resent once its timeout has passed
    }
    all_back = true;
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

TEST_F(ThreadsTest, RepeatedRequestsAreAnsweredWhileTheAcceptedConnectionsAreInUse) {
    // Over the internet driver, whose channels keep their target in the
    // record the owner's thread reads on every send and receive.
    ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const char* listen_local = static_cast<ReliableConn*>(listener->driver_data)->channel->local_address;
    const std::string listen_address = "127.0.0.1" + std::string(strchr(listen_local, ':'));
    // Each requester is a raw channel that asks by hand and never answers,
    // so its accepted connection never hears from it and every request
    // after the first is a repeat.
    std::vector<std::unique_ptr<RawPeer>> requesters;
    std::vector<NetConn*> accepted;
    std::vector<std::string> reply_from;
    for (int t = 0; t < THREADS; t++) {
        requesters.push_back(std::make_unique<RawPeer>(DRIVER_ID_WINSOCK_WIN));
        requesters[t]->target(listen_address);
        requesters[t]->send(connect_request(100 + t));
        NetConn* conn = nullptr;
        for (int i = 0; i < 2000 && !conn; i++) {
            conn = conn_accept(listener);
            usleep(conn ? 0 : 1000);
        }
        ASSERT_NE(conn, nullptr);
        accepted.push_back(conn);
        const char* side = static_cast<ReliableConn*>(conn->driver_data)->channel->local_address;
        reply_from.push_back("127.0.0.1" + std::string(strchr(side, ':')));
    }

    std::atomic<bool> accepting{true};
    std::atomic<int> new_connections{0};
    std::thread acceptor([&] {
        for (int round = 0; round < 300; round++) {
            for (int t = 0; t < THREADS; t++) {
                requesters[t]->send(connect_request(100 + t));
                if (NetConn* conn = conn_accept(listener)) {
                    new_connections++;
                    conn_close(conn);
                }
            }
        }
        accepting = false;
    });
    std::vector<int> sent(THREADS, 0);
    run_threads([&](int t) {
        NetConn* conn = accepted[t];
        char buffer[16];
        while (accepting) {
            if (conn_send(conn, "to the requester", 16) == 0)
                sent[t]++;
            conn_receive(conn, buffer, sizeof buffer);
            int unacked = 0;
            conn_counts(conn, nullptr, &unacked);
        }
    });
    acceptor.join();
    EXPECT_EQ(new_connections, 0);
    for (int t = 0; t < THREADS; t++) {
        EXPECT_GT(sent[t], 0) << t;
        EXPECT_EQ(conn_peer_address(accepted[t]), "127.0.0.1" + requesters[t]->address()) << t;
        // Every accept reply, the first and the repeats, came from the
        // connection's own channel.
        int replies = 0;
        for (const Packet& p : requesters[t]->take_all()) {
            if (p.bytes == Bytes(8, 0)) {
                replies++;
                EXPECT_EQ(p.sender, reply_from[t]) << t;
            }
        }
        EXPECT_GT(replies, 1) << t;
        // And the connection still takes its peer's messages.
        requesters[t]->target(reply_from[t]);
        requesters[t]->send(data_packet(1, "hello"));
        char buffer[16];
        int n = 0;
        for (int i = 0; i < 2000 && (n = conn_receive(accepted[t], buffer, sizeof buffer)) == 0; i++)
            usleep(1000);
        EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "hello") << t;
    }
}

}  // namespace
