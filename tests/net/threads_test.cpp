// Several threads at once: the default lock's exclusion, and opening and
// closing channels and connections concurrently. Run under ThreadSanitizer.
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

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

}  // namespace
