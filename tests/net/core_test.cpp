// Library core: start-up and shutdown, the registry, automatic ids,
// detection and initialisation, names tables, hooks and the pause.
#include "net/internal/core.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/probe_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The registry tests run against a library that is already started and holds just the built-in
// drivers: several of them compare the whole registry mask, so a driver left over from another
// test would fail them. The CoreHooks tests further down do without this fixture because they have
// to install their hooks before they call netlib_start themselves.
class CoreTest : public NetTest {
protected:
    void SetUp() override {
        // The probe records are global, so a forced result or a call count set in one test would
        // otherwise show up in the next.
        probes_reset();
        NetTest::SetUp();
    }
};

TEST_F(CoreTest, RegistersTheNineBuiltInDrivers) {
    struct Case {
        int id;
        const char* name;
        const char* description;
        int driver_class;
    } cases[] = {
        {DRIVER_ID_NO_NETWORK, "No network", "No networking", DRIVER_CLASS_NONE},
        {DRIVER_ID_WINSOCK_DOS, "Winsock from DOS", "Dummy driver", DRIVER_CLASS_INTERNET},
        {DRIVER_ID_WINSOCK_WIN, "Winsock from Windows", "Internet via Winsock from Windows", DRIVER_CLASS_INTERNET},
        {DRIVER_ID_BERKELEY, "Berkeley Sockets", "Dummy driver", DRIVER_CLASS_INTERNET},
        {DRIVER_ID_IPX_DOS, "IPX from DOS", "Dummy driver", DRIVER_CLASS_IPX},
        {DRIVER_ID_SERIAL_DOS, "Serial ports in DOS", "Dummy driver", DRIVER_CLASS_SERIAL},
        {DRIVER_ID_SERIAL_LINUX, "Serial ports in Linux", "Dummy driver", DRIVER_CLASS_SERIAL},
        {DRIVER_ID_SERIAL_BEOS, "Serial ports in BeOS", "Dummy driver", DRIVER_CLASS_SERIAL},
        {DRIVER_ID_LOCAL_HOST, "Local Host", "Local Host driver", DRIVER_CLASS_LOCAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NetDriver* d = driver_lookup(c.id);
        // This ends the test on a missing driver, before the lines below read through the pointer.
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->name, c.name);
        EXPECT_STREQ(d->description, c.description);
        EXPECT_EQ(d->driver_class, c.driver_class);
        // The lookups have to agree in both directions: id to driver, id to class, and driver back
        // to id.
        EXPECT_EQ(driver_class_of(c.id), c.driver_class);
        EXPECT_EQ(driver_id_of(d), c.id);
    }
    // Bit n stands for id n and bit 0 stays clear, so the mask is 0x400 - 2 = 0x3FE. Comparing for
    // equality also rules out an extra driver.
    EXPECT_EQ(drivers_registered()->bits, 0x3FEu);  // ids 1 to 9
}

TEST_F(CoreTest, ClassOfUnknownIdsIsMinusOne) {
    struct Case {
        int id;
        int expected;
    } cases[] = {{9, 4}, {12, -1}, {0, -1}, {-1, -1}, {32, -1}, {1000, -1}};
    // Id 9 is the control row, a registered id with class 4. Id 12 is in range but unregistered,
    // while -1, 32 and 1000 have no bit in a 32-bit set and must be turned away as well.
    for (const Case& c : cases)
        EXPECT_EQ(driver_class_of(c.id), c.expected) << c.id;
    EXPECT_EQ(driver_lookup(12), nullptr);
    NetDriver unregistered{};
    EXPECT_EQ(driver_id_of(&unregistered), -1);
}

TEST_F(CoreTest, AutomaticIdsRunFromTenToFifteenThenFail) {
    // Passing id 0 asks for an automatic id. The built-in drivers hold 1 to 9, so the first free
    // one is 10; the seventh request finds none left and gets 0, which is the failure value.
    const int expected[] = {10, 11, 12, 13, 14, 15, 0};
    for (int i = 0; i < 7; i++) {
        // The index wraps round if there are fewer than seven probes, so one driver may be
        // registered under several ids.
        NetDriver* d = probe_driver(i % PROBE_COUNT);
        EXPECT_EQ(driver_register(0, d), expected[i]) << "registration " << i;
    }
    // Bits 1 to 9 from the built-in drivers and 10 to 15 from this loop make 0x10000 - 2 = 0xFFFE.
    EXPECT_EQ(drivers_registered()->bits, 0xFFFEu);  // the failed one left the list as it was
}

TEST_F(CoreTest, RegistrationRefusesIdsAndClassesThatNoListCanHold) {
    NetDriver* d = probe_driver(0);
    // Each refusal has a single cause: first an id above 31, then a negative id, then a null
    // driver under a usable id, and last a usable id and driver with an unknown class.
    EXPECT_EQ(driver_register(32, d), 0);
    EXPECT_EQ(driver_register(-3, d), 0);
    EXPECT_EQ(driver_register(20, nullptr), 0);
    d->driver_class = 7;  // a class without a name has no list
    EXPECT_EQ(driver_register(20, d), 0);
    EXPECT_EQ(drivers_registered()->bits, 0x3FEu);
}

TEST_F(CoreTest, ALaterRegistrationUnderTheSameIdHidesTheEarlier) {
    NetDriver* first = probe_driver(0);
    NetDriver* second = probe_driver(1);
    ASSERT_EQ(driver_register(20, first), 20);
    ASSERT_EQ(driver_register(20, second), 20);
    EXPECT_EQ(driver_lookup(20), second);
    // The earlier entry is hidden, not removed. An id obtained from a driver therefore need not
    // lead back to that driver: here first gives 20, and 20 gives second.
    EXPECT_EQ(driver_id_of(first), 20);  // still found by its table
}

TEST_F(CoreTest, StartingTwiceKeepsTheRegistryAndStoppingTwiceFails) {
    NetDriver* probe = probe_driver(0);
    const int id = driver_register(0, probe);
    ASSERT_NE(id, 0);
    // A start while the library is running reports success and changes nothing, so the probe
    // registered above is still found.
    EXPECT_EQ(netlib_start(), 0);
    EXPECT_EQ(driver_lookup(id), probe);
    // Starts are not counted: one stop ends the library although it was started twice, and the
    // next stop returns 1 because nothing is running. Looking up an id after that is allowed and
    // gives null.
    EXPECT_EQ(netlib_stop(), 0);
    EXPECT_EQ(netlib_stop(), 1);
    EXPECT_EQ(driver_lookup(DRIVER_ID_NO_NETWORK), nullptr);
    ASSERT_EQ(netlib_start(), 0);  // and again, with the built-in drivers only
    EXPECT_EQ(driver_lookup(id), nullptr);
    EXPECT_EQ(drivers_registered()->bits, 0x3FEu);
}

TEST_F(CoreTest, DriversWithoutOpenConnGetTheReliableLayersConnectionSlots) {
    // The second argument decides whether the probe brings its own open_conn, the slot on which
    // the borrowing depends.
    NetDriver* borrowing = probe_driver(0, false);
    NetDriver* own = probe_driver(1, true);
    ASSERT_NE(driver_register(0, borrowing), 0);
    ASSERT_NE(driver_register(0, own), 0);
    for (NetDriver* d : {borrowing, driver_lookup(DRIVER_ID_WINSOCK_WIN), driver_lookup(DRIVER_ID_LOCAL_HOST),
                         driver_lookup(DRIVER_ID_IPX_DOS)}) {
        SCOPED_TRACE(d->name);
        // The slots are borrowed as one group and compared one by one, since a slot left out would
        // mix two implementations on the same connection.
        EXPECT_EQ(d->open_conn, reliable_driver.open_conn);
        EXPECT_EQ(d->close_conn, reliable_driver.close_conn);
        EXPECT_EQ(d->listen, reliable_driver.listen);
        EXPECT_EQ(d->accept_peer, reliable_driver.accept_peer);
        EXPECT_EQ(d->connect, reliable_driver.connect);
        EXPECT_EQ(d->check_connect, reliable_driver.check_connect);
        EXPECT_EQ(d->send_reliable, reliable_driver.send_reliable);
        EXPECT_EQ(d->receive_reliable, reliable_driver.receive_reliable);
        EXPECT_EQ(d->pending_reliable, reliable_driver.pending_reliable);
        EXPECT_EQ(d->discard_reliable, reliable_driver.discard_reliable);
        EXPECT_EQ(d->reliable_counts, reliable_driver.reliable_counts);
        EXPECT_EQ(d->read_conn_settings, reliable_driver.read_conn_settings);
        EXPECT_EQ(d->reliable_stats, reliable_driver.reliable_stats);
    }
    // The comparisons above would also hold if both sides were null, so these lines check that
    // slots are really filled.
    EXPECT_NE(borrowing->open_conn, nullptr);
    EXPECT_NE(borrowing->reliable_stats, nullptr);
    EXPECT_NE(borrowing->discard_reliable, nullptr);
    EXPECT_NE(borrowing->reliable_counts, nullptr);
    EXPECT_STREQ(reliable_driver.name, "Wrapper driver");
    // The reliable layer only lends its slots. It is not in the registry itself and so has no id.
    EXPECT_EQ(driver_id_of(&reliable_driver), -1);
    // A driver with its own open_conn keeps every slot, and so does the no-network driver.
    NetDriver* nonet = driver_lookup(DRIVER_ID_NO_NETWORK);
    for (NetDriver* d : {own, nonet}) {
        EXPECT_NE(d->open_conn, reliable_driver.open_conn);
        EXPECT_NE(d->reliable_counts, reliable_driver.reliable_counts);
        // An empty slot stays empty when the driver has its own open_conn: slots are not filled in
        // singly.
        EXPECT_EQ(d->reliable_stats, nullptr);
    }
}

TEST_F(CoreTest, DetectionAndInitialisationWithStandInDrivers) {
    // Probe 0 works, probe 1 is detected but fails to start, probe 2 is absent.
    probes[1].start_result = 1;
    probes[2].detect_result = 0;
    int ids[3];
    DriverSet all{0};
    for (int n = 0; n < 3; n++) {
        ids[n] = driver_register(0, probe_driver(n));
        driverset_add(&all, ids[n]);
    }

    // Starting detects first those members not yet detected, and then starts the ones that were
    // found. The returned set holds the drivers that are running.
    DriverSet* started = drivers_start(&all);
    EXPECT_TRUE(driverset_contains(started, ids[0]));
    EXPECT_FALSE(driverset_contains(started, ids[1]));
    EXPECT_FALSE(driverset_contains(started, ids[2]));
    EXPECT_EQ(driverset_count(started), 1);

    // Already detected drivers are not detected again by initialisation; the
    // one that failed is started again, the started one is not.
    started = drivers_start(&all);
    EXPECT_EQ(driverset_count(started), 1);
    struct Case {
        int n, detect_calls, start_calls;
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 0}};
    // Over the two calls, probe 0 is detected and started once. Probe 1 is detected once but tried
    // twice, as its start keeps failing. Probe 2 is looked for twice and never reaches a start.
    for (const Case& c : cases) {
        EXPECT_EQ(probes[c.n].detect_calls, c.detect_calls) << c.n;
        EXPECT_EQ(probes[c.n].start_calls, c.start_calls) << c.n;
    }
    // Detection asks every member again and reports only this call's findings.
    DriverSet two{0};
    driverset_add(&two, ids[1]);
    driverset_add(&two, ids[2]);
    DriverSet* found = drivers_detect(&two);
    // Probe 0 was detected earlier but was not asked about here, so its bit must be missing.
    EXPECT_EQ(found->bits, 1u << ids[1]);
    EXPECT_EQ(probes[1].detect_calls, 2);
    EXPECT_EQ(driver_detect(ids[0]), 1);
    EXPECT_EQ(driver_detect(ids[2]), 0);
    // Asking to start a running driver answers 1, the same as a fresh success.
    EXPECT_EQ(driver_start(ids[0]), 1);
    EXPECT_EQ(driver_start(ids[2]), 0);
    EXPECT_EQ(driver_detect(40), 0);

    // Shutdown stops exactly the drivers that started.
    netlib_stop();
    EXPECT_EQ(probes[0].stop_calls, 1);
    EXPECT_EQ(probes[1].stop_calls, 0);
    EXPECT_EQ(probes[2].stop_calls, 0);
}

TEST_F(CoreTest, DetectingTheRegisteredListFindsNoNetworkInternetAndLocalHost) {
    // Bits 1, 3 and 9 are expected: 2 + 8 + 512 = 0x20A.
    const DriverSet* found = drivers_detect(drivers_registered());
    EXPECT_EQ(found->bits, 1u << 1 | 1u << 3 | 1u << 9);
    // The caller owns the table and frees it with delete[]. An entry with id -1 and a null name
    // marks its end, so three drivers take four entries.
    DriverNameEntry* table = drivers_name_table(found);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].id, 1);
    EXPECT_STREQ(table[0].name, "No network");
    EXPECT_EQ(table[1].id, 3);
    EXPECT_STREQ(table[1].name, "Winsock from Windows");
    EXPECT_EQ(table[2].id, 9);
    EXPECT_STREQ(table[2].name, "Local Host");
    EXPECT_EQ(table[3].id, -1);
    EXPECT_EQ(table[3].name, nullptr);
    delete[] table;
    // The copy is needed because found points at the library's own result set, which the next call
    // overwrites. All three drivers are already detected by then, so that call finds nothing new
    // and leaves the set empty.
    const DriverSet detected = *found;  // initialisation replaces the detection result
    EXPECT_EQ(drivers_start(&detected)->bits, detected.bits);
    EXPECT_EQ(found->bits, 0u);
}

TEST_F(CoreTest, DetectionMayBeGivenItsOwnResultList) {
    DriverSet one{0};
    driverset_add(&one, DRIVER_ID_NO_NETWORK);
    DriverSet* result = drivers_detect(&one);
    // Here the argument and the result are the same object. Clearing the result before the
    // argument has been read would leave no member to ask, and the set would come back empty.
    EXPECT_EQ(drivers_detect(result)->bits, 1u << DRIVER_ID_NO_NETWORK);
}

TEST_F(CoreTest, PlaceholdersAreNeverDetectedOrStarted) {
    const int placeholders[] = {DRIVER_ID_WINSOCK_DOS, DRIVER_ID_BERKELEY,    DRIVER_ID_IPX_DOS,
                                DRIVER_ID_SERIAL_DOS,  DRIVER_ID_SERIAL_LINUX, DRIVER_ID_SERIAL_BEOS};
    DriverSet list{0};
    for (int id : placeholders)
        driverset_add(&list, id);
    EXPECT_EQ(drivers_start(&list)->bits, 0u);
    // The other drivers may be found in this pass, so the result is masked down to the
    // placeholders.
    EXPECT_EQ(drivers_detect(drivers_registered())->bits & list.bits, 0u);
    for (int id : placeholders) {
        EXPECT_EQ(driver_detect(id), 0) << id;
        EXPECT_EQ(driver_start(id), 0) << id;
    }
}

TEST_F(CoreTest, NamesTableListsMembersInIdOrderAndEndsWithMinusOne) {
    DriverSet list{0};
    // The members are added as 9, 1, 3, so the ascending order checked below cannot come from the
    // order of adding.
    for (int id : {DRIVER_ID_LOCAL_HOST, DRIVER_ID_NO_NETWORK, DRIVER_ID_WINSOCK_WIN})
        driverset_add(&list, id);
    DriverNameEntry* table = drivers_name_table(&list);
    ASSERT_NE(table, nullptr);
    struct Case {
        int id;
        const char* name;
    } expected[] = {{1, "No network"}, {3, "Winsock from Windows"}, {9, "Local Host"}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(table[i].id, expected[i].id);
        EXPECT_STREQ(table[i].name, expected[i].name);
    }
    EXPECT_EQ(table[3].id, -1);
    EXPECT_EQ(table[3].name, nullptr);
    delete[] table;

    DriverSet empty{0};
    // An empty set still gives an allocated table, holding the end entry alone, and it has to be
    // freed like any other.
    table = drivers_name_table(&empty);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].id, -1);
    EXPECT_EQ(table[0].name, nullptr);
    delete[] table;
}

// Lock hooks that count their calls around the default lock's behaviour.
struct CountingLocks {
    // The hooks get no context besides the lock handle, so the counts are static. They outlive a
    // test, which is why the test zeroes them first.
    static inline int created, destroyed, locked, unlocked;
    static void create(void** handle) { created++, *handle = new int(0); }
    static void destroy(void* handle) { destroyed++, delete static_cast<int*>(handle); }
    static void lock(void* handle) { locked++, ++*static_cast<int*>(handle); }
    static void unlock(void* handle) { unlocked++, --*static_cast<int*>(handle); }
};

TEST(CoreHooks, InstalledLockHooksGuardTheListsUntilStop) {
    CountingLocks::created = CountingLocks::destroyed = CountingLocks::locked = CountingLocks::unlocked = 0;
    // The hooks must be in place before the start, because starting is what creates the locks.
    netlib_set_lock_hooks(CountingLocks::create, CountingLocks::destroy, CountingLocks::lock, CountingLocks::unlock);
    ASSERT_EQ(netlib_start(), 0);
    EXPECT_EQ(CountingLocks::created, 2);  // the channel list and the connection list
    NetChannel* chan = channel_open(DRIVER_ID_NO_NETWORK, nullptr);
    NetConn* conn = conn_open(DRIVER_ID_NO_NETWORK, nullptr);
    EXPECT_EQ(channel_close(chan), 0);
    EXPECT_EQ(conn_close(conn), 0);
    // Two opens and two closes take a lock once each, which makes four, and every lock is matched
    // by an unlock.
    EXPECT_EQ(CountingLocks::locked, 4);
    EXPECT_EQ(CountingLocks::unlocked, 4);
    EXPECT_EQ(netlib_stop(), 0);
    EXPECT_EQ(CountingLocks::destroyed, 2);

    // Stopping forgot them: the next start uses the default locks.
    ASSERT_EQ(netlib_start(), 0);
    conn_close(conn_open(DRIVER_ID_NO_NETWORK, nullptr));
    // The counts stand still although another connection was opened and closed in between.
    EXPECT_EQ(CountingLocks::created, 2);
    EXPECT_EQ(CountingLocks::locked, 4);
    EXPECT_EQ(netlib_stop(), 0);
}

TEST(CoreHooks, TheClockHookHoldsUntilStopAndNullMeansTheDefault) {
    fake_clock_now = 5000;
    // With a step of 0 the fake clock stands still, so an exact reading can be expected.
    fake_clock_step = 0;
    netlib_set_clock(fake_clock);
    ASSERT_EQ(netlib_start(), 0);
    EXPECT_EQ(netlib_clock(), 5000);
    netlib_stop();
    // The default clock counts milliseconds since its first reading.
    const int first = netlib_clock();
    EXPECT_GE(first, 0);
    // The bound is one day, 86,400,000 ms, which a count from the first reading stays well below.
    EXPECT_LT(first, 24 * 3600 * 1000);
    netlib_set_clock(fake_clock);
    netlib_set_clock(nullptr);
    EXPECT_NE(netlib_clock(), 5000);
}

TEST(CoreHooks, DefaultClockNeverGoesBack) {
    int last = netlib_clock();
    for (int i = 0; i < 1000; i++) {
        int now = netlib_clock();
        // Equal readings are allowed, since many calls fall within the same millisecond.
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(CoreHooks, PauseEndsWhenTheInstalledClockHasMovedOnWithoutRealWaiting) {
    struct Case {
        int seconds, step;
    } cases[] = {{1, 250}, {2, 300}, {0, 100}, {1, 1000}};
    for (const Case& c : cases) {
        fake_clock_now = 50000;
        fake_clock_step = c.step;
        netlib_set_clock(fake_clock);
        const auto real_start = std::chrono::steady_clock::now();
        const int start = netlib_clock();
        netlib_pause_seconds(c.seconds);
        const int end = netlib_clock();
        const auto real = std::chrono::steady_clock::now() - real_start;
        // The pause read the clock until n * 1000 had passed, and no more than one step after.
        EXPECT_GE(end - start, c.seconds * 1000) << c.seconds << "/" << c.step;
        // The three steps of slack cover the pause's first reading, its overshoot and the final
        // reading here. With 2 s and steps of 300, the pause begins at 300, ends at 2400 as the
        // first reading past 2300, and end reads 2700, under the limit of 2900.
        EXPECT_LE(end - start, c.seconds * 1000 + 3 * c.step) << c.seconds << "/" << c.step;
        EXPECT_LT(real, std::chrono::milliseconds(500));
    }
    // No stop follows here that would drop the hook, so it is taken out by hand.
    netlib_set_clock(nullptr);
}

// The exit hook stops the library when the process ends: a child process
// leaves a channel open, exits, and its probe's close_channel reports it.
int exit_report_fd = -1;
// A close_channel slot receives nothing but the channel, so the pipe's descriptor reaches it
// through the global above.
int report_close(NetChannel*) {
    const char byte = 'c';
    return write(exit_report_fd, &byte, 1) == 1 ? 0 : 1;
}

TEST(CoreExitHook, ProcessExitStopsTheLibrary) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        exit_report_fd = fds[1];
        // The child inherits a copy of whatever earlier tests left in memory, so the probes and
        // the clock are put back first.
        probes_reset();
        netlib_set_clock(nullptr);
        // Set-up failures leave through _exit, which skips the exit hooks; the codes 2 and 3 tell
        // them apart.
        if (netlib_start() != 0)
            _exit(2);
        NetDriver* d = probe_driver(0);
        d->close_channel = report_close;
        const int id = driver_register(0, d);
        if (!channel_open(id, nullptr))
            _exit(3);
        exit(0);  // runs the exit hooks
    }
    // The parent has to give up its own write end. Otherwise the read below would block forever if
    // the child wrote nothing, instead of returning 0.
    close(fds[1]);
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, so 500 rounds of 10 ms make the 5 s
    // limit.
    for (int i = 0; i < 500 && done == 0; i++) {
        done = waitpid(child, &status, WNOHANG);
        if (done == 0)
            usleep(10000);
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "child did not end within 5 s";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char report[4] = {};
    // The buffer has room for more than one byte, so a channel closed twice would show up as a
    // longer read.
    EXPECT_EQ(read(fds[0], report, sizeof report), 1);
    EXPECT_EQ(report[0], 'c');
    close(fds[0]);
}

}  // namespace
