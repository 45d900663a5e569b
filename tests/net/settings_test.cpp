// Driver settings from the configuration file: the reliable layer's window
// sizes and resend rate per driver, the internet driver's port, reuse and
// disable keys, and the local host driver's disable key.
#include "net/internal/internet.h"
#include "net/internal/local_host.h"
#include "net/internal/reliable.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Reads a configuration text through the loader, from a temporary file.
int load(const std::string& text) {
    // mkstemp writes the chosen name over the X's, so path must be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/netset-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    // A short write counts as failure too, so the loader never parses a truncated text; the -1
    // then stops the callers, which assert 0.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    const int result = written ? netlib_read_config(path) : -1;
    unlink(path);
    return result;
}

class SettingsTest : public NetTest {
protected:
    // Both globals outlive a test, so each test starts from port 24785, no reuse value and neither
    // driver disabled.
    void SetUp() override {
        inet_settings = {24785, 0, 0};
        local_disabled = 0;
        NetTest::SetUp();
    }
    void TearDown() override {
        // The settings records live on in the driver tables; forget them.
        for (int id = 1; id <= 9; id++) {
            NetDriver* d = driver_lookup(id);
            if (d && d != driver_lookup(DRIVER_ID_NO_NETWORK)) {
                // The pointer is cleared along with the delete, since the driver table outlives
                // the test and a later pass would otherwise delete the same record again.
                delete d->conn_settings;
                d->conn_settings = nullptr;
            }
        }
        NetTest::TearDown();
    }
    // Returns a copy, so a test may hold it after the driver's record is deleted. The id must name
    // a driver that has settings, as nothing is checked for null here.
    static ConnSettings settings_of(int id) { return *reliable_settings_of(driver_lookup(id)); }
};

TEST(ReliableQueueSize, SmallestPowerOfTwoNotBelowTheNumber) {
    struct Case {
        // Zero and 1 both give 1. A negative number gives 16, and so does one above 1 << 30, the
        // largest power of two an int holds: there is no next one to round up to.
        int number, size;
    } cases[] = {{20, 32}, {1, 1}, {0, 1}, {-5, 16}, {16, 16}, {17, 32}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 16},
                 {2147483647, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(reliable_queue_size(c.number), c.size) << c.number;
}

TEST_F(SettingsTest, ConnectionKeysOfConnsAndOfEachDriversSection) {
    // [conns] gives every connection driver its common values and a driver's own section replaces
    // single keys. The internet driver takes 250 from its section, but 20, rounded up to 32, from
    // [conns]; the common rate of 0 is not taken, which leaves 1000 for the others.
    ASSERT_EQ(load("[conns]\nconn_outqueue_size = 20\nconn_inqueue_size = -5\nconn_resend_rate = 0\n"
                   "adaptive_resend = 0\n"
                   "[internet]\nconn_resend_rate = 250\n"
                   "[localhost]\nconn_inqueue_size = 1\nconn_outqueue_size = 4\nadaptive_resend = yes\n"),
              0);
    struct Case {
        int id;
        ConnSettings expected;
    } cases[] = {
        {DRIVER_ID_WINSOCK_WIN, {32, 16, 250, 0, SMALL_FLIGHT_BYTES, PEER_TIMEOUT_S, HOST_LIMIT}},
        {DRIVER_ID_LOCAL_HOST, {4, 1, 1000, 1, SMALL_FLIGHT_BYTES, PEER_TIMEOUT_S, HOST_LIMIT}},
        {DRIVER_ID_SERIAL_DOS, {32, 16, 1000, 0, SMALL_FLIGHT_BYTES, PEER_TIMEOUT_S, HOST_LIMIT}},  // placeholders take the common keys too
    };
    // Only the four keys set in the text are compared; the last three members of each expected
    // record just complete the initializer.
    for (const Case& c : cases) {
        const ConnSettings s = settings_of(c.id);
        EXPECT_EQ(s.outqueue_size, c.expected.outqueue_size) << c.id;
        EXPECT_EQ(s.inqueue_size, c.expected.inqueue_size) << c.id;
        EXPECT_EQ(s.resend_rate, c.expected.resend_rate) << c.id;
        EXPECT_EQ(s.adaptive_resend, c.expected.adaptive_resend) << c.id;
    }
    // The no-network driver gets no record even though [conns] was read, which is why TearDown can
    // skip it.
    EXPECT_EQ(driver_lookup(DRIVER_ID_NO_NETWORK)->conn_settings, nullptr);
}

TEST_F(SettingsTest, PeerTimeoutAndHostLimitTakeANumberAndKeepTheDefaultOtherwise) {
    EXPECT_EQ(DEFAULT_CONN_SETTINGS.peer_timeout, 60);
    EXPECT_EQ(DEFAULT_CONN_SETTINGS.host_limit, 16);
    // Text that is no number keeps the default, a negative number becomes 0, and one too large is
    // cut to the maximum. Records are not dropped between these rows, so the rows expecting
    // defaults stand before those that set values.
    struct Case {
        const char* line;
        int peer_timeout;
        int host_limit;
    } cases[] = {
        {"", 60, 16},
        {"peer_timeout = soon\nhost_limit = many\n", 60, 16},
        {"peer_timeout = 0\nhost_limit = 0\n", 0, 0},  // 0: for ever, and no bound
        {"peer_timeout = 5\nhost_limit = 3\n", 5, 3},
        {"peer_timeout = -5\nhost_limit = -1\n", 0, 0},
        {"peer_timeout = 99999999999\nhost_limit = 16\n", PEER_TIMEOUT_MAX_S, 16},  // seconds the clock can count
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(std::string("[conns]\n") + c.line), 0);
        // Keys under [conns] must reach both drivers, unlike those of a driver's section.
        for (int id : {DRIVER_ID_WINSOCK_WIN, DRIVER_ID_LOCAL_HOST}) {
            EXPECT_EQ(settings_of(id).peer_timeout, c.peer_timeout) << c.line << id;
            EXPECT_EQ(settings_of(id).host_limit, c.host_limit) << c.line << id;
        }
    }
}

TEST_F(SettingsTest, SmallFlightBytesTakeANumberAndKeepTheDefaultOtherwise) {
    EXPECT_EQ(DEFAULT_CONN_SETTINGS.small_flight_bytes, SMALL_FLIGHT_BYTES);
    // With a key given twice the last one counts, so 10 followed by 20 gives 20.
    struct Case {
        const char* line;
        int internet;
    } cases[] = {
        {"", SMALL_FLIGHT_BYTES},
        {"small_flight_bytes = 0\n", 0},
        {"small_flight_bytes = 100000\n", 100000},
        {"small_flight_bytes = -5\n", 0},
        {"small_flight_bytes = many\n", SMALL_FLIGHT_BYTES},
        {"small_flight_bytes = 10\nsmall_flight_bytes = 20\n", 20},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(std::string("[internet]\n") + c.line), 0);
        EXPECT_EQ(settings_of(DRIVER_ID_WINSOCK_WIN).small_flight_bytes, c.internet) << c.line;
        // The key stood under [internet] only, so the local host driver must still have the
        // default in each row.
        EXPECT_EQ(settings_of(DRIVER_ID_LOCAL_HOST).small_flight_bytes, SMALL_FLIGHT_BYTES) << c.line;
        // Each row needs a fresh record: the row "many" expects the default and would otherwise
        // find the 0 left by the row of -5. The pointer is cleared as well because TearDown
        // deletes whatever it still finds there.
        delete driver_lookup(DRIVER_ID_WINSOCK_WIN)->conn_settings;
        driver_lookup(DRIVER_ID_WINSOCK_WIN)->conn_settings = nullptr;
    }
}

TEST_F(SettingsTest, AdaptiveResendIsOnUnlessADriversSectionTurnsItOff) {
    EXPECT_EQ(DEFAULT_CONN_SETTINGS.adaptive_resend, 1);
    // Both spellings of off and of on are tried, and the last row shows that a later 1 overrides
    // an earlier 0.
    struct Case {
        const char* line;
        int internet;
    } cases[] = {
        {"", 1}, {"adaptive_resend = 0\n", 0}, {"adaptive_resend = no\n", 0},
        {"adaptive_resend = 1\n", 1}, {"adaptive_resend = y\n", 1}, {"adaptive_resend = 0\nadaptive_resend = 1\n", 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(std::string("[internet]\n") + c.line), 0);
        EXPECT_EQ(settings_of(DRIVER_ID_WINSOCK_WIN).adaptive_resend, c.internet) << c.line;
        EXPECT_EQ(settings_of(DRIVER_ID_LOCAL_HOST).adaptive_resend, 1) << c.line;
        // Without this the row "no" could pass on the 0 stored by the row before it, even if the
        // loader ignored the word.
        delete driver_lookup(DRIVER_ID_WINSOCK_WIN)->conn_settings;
        driver_lookup(DRIVER_ID_WINSOCK_WIN)->conn_settings = nullptr;
    }
}

TEST_F(SettingsTest, AConnectionUsesItsDriversWindow) {
    ASSERT_EQ(load("[localhost]\nconn_outqueue_size = 3\n"), 0);  // becomes 4
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    // Opened after the load, because a connection takes its queue sizes when it is opened.
    NetConn* conn = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_NE(conn, nullptr);
    // The connection has no peer, so nothing is acknowledged and each message keeps its slot: four
    // fill the queue and the fifth is refused.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(conn_send(conn, "m", 1), 0);
    EXPECT_EQ(conn_send(conn, "m", 1), -1);
    // Settings read while the connection is open do not change its queues.
    ASSERT_EQ(load("[localhost]\nconn_outqueue_size = 64\n"), 0);
    EXPECT_EQ(conn_send(conn, "m", 1), -1);
}

TEST_F(SettingsTest, InternetKeys) {
    // A port of 0, a word or 70000, which is above the 16-bit range, leaves 24785. forceport fills
    // reuse_default and does not touch default_port. Only lower-case y and yes, or 1, disable the
    // driver. In the last two rows both sections set disable, and the value under [winsock_win]
    // wins whichever section comes first.
    struct Case {
        const char* text;
        InetSettings expected;
    } cases[] = {
        {"[internet]\nport = 30000\n", {30000, 0, 0}},
        {"[internet]\nport = 0\n", {24785, 0, 0}},
        {"[internet]\nport = abc\n", {24785, 0, 0}},
        {"[internet]\nport = 70000\n", {24785, 0, 0}},
        {"[internet]\nport = 1\nport = 2\n", {2, 0, 0}},
        {"[internet]\nforceport = 5\n", {24785, 5, 0}},
        {"[internet]\ndisable = yes\n", {24785, 0, 1}},
        {"[internet]\ndisable = 1\n", {24785, 0, 1}},
        {"[internet]\ndisable = Yes\n", {24785, 0, 0}},
        {"[internet]\ndisable = true\n", {24785, 0, 0}},
        {"[internet]\ndisable = 0\n", {24785, 0, 0}},
        {"[internet]\ndisable = y\n[winsock_win]\ndisable = no\n", {24785, 0, 0}},
        {"[winsock_win]\ndisable = y\n[internet]\ndisable = no\n", {24785, 0, 1}},
    };
    for (const Case& c : cases) {
        // The loader writes into this global, so without the reset the port 30000 of the first row
        // would show up in the rows that expect the default.
        inet_settings = {24785, 0, 0};
        ASSERT_EQ(load(c.text), 0);
        EXPECT_EQ(inet_settings.default_port, c.expected.default_port) << c.text;
        EXPECT_EQ(inet_settings.reuse_default, c.expected.reuse_default) << c.text;
        EXPECT_EQ(inet_settings.disabled, c.expected.disabled) << c.text;
        // Detection has to follow the key as well: a disabled driver reports 0, an enabled one 1.
        EXPECT_EQ(driver_detect(DRIVER_ID_WINSOCK_WIN), c.expected.disabled ? 0 : 1) << c.text;
    }
}

TEST_F(SettingsTest, LocalHostDisable) {
    // local_disabled is not reset between rows, so "Y" after "1" also shows that a value which
    // does not disable clears the flag set earlier.
    struct Case {
        const char* value;
        int detected;
    } cases[] = {{"y", 0}, {"1", 0}, {"Y", 1}, {"no", 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(load(std::string("[localhost]\ndisable = ") + c.value + "\n"), 0);
        EXPECT_EQ(driver_detect(DRIVER_ID_LOCAL_HOST), c.detected) << c.value;
    }
}

}  // namespace
