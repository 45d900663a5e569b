// The example netlib.cfg that is installed with the documentation: as
// shipped it leaves every setting at its default, and each key line it shows
// is one the network library reads in the section where it stands, so
// editing its value changes that setting.
#include "net/discovery_settings.h"
#include "net/internal/internet.h"
#include "net/internal/local_host.h"
#include "net/internal/reliable.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened gives an empty string here, which the fixture's SetUp turns into a
// failure.
std::string example_text() {
    std::ifstream in(PLM_EXAMPLE_CONFIG);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the whole line `line` stands inside section `section`, or npos.
size_t find_in_section(const std::string& text, const std::string& section, const std::string& line) {
    // The newlines on both sides make the header match as a whole line. The text must therefore
    // have a line before the header, so a header at the very start would not be found.
    const size_t header = text.find("\n[" + section + "]\n");
    if (header == std::string::npos)
        return std::string::npos;
    // The search begins one past the header's own newline, as it would otherwise find this same
    // header again.
    const size_t next_section = text.find("\n[", header + 1);
    const size_t at = text.find("\n" + line + "\n", header + 1);
    // A match beyond the next header belongs to another section. This matters for lines such as
    // "disable = no", which is looked up in both [internet] and [localhost].
    if (at == std::string::npos || (next_section != std::string::npos && at > next_section))
        return std::string::npos;
    // The match starts at the newline before the line, so one is added to reach its first
    // character.
    return at + 1;
}

class ExampleConfig : public NetTest {
protected:
    void SetUp() override {
        // Settings live in globals and on the drivers, so they are cleared before each test and
        // again after it, for the sake of whatever runs next.
        forget_settings();
        NetTest::SetUp();
        shipped = example_text();
        ASSERT_FALSE(shipped.empty()) << PLM_EXAMPLE_CONFIG;
    }
    void TearDown() override {
        forget_settings();
        NetTest::TearDown();
    }
    // Back to the state before any file was read.
    static void forget_settings() {
        // The same defaults are expected by the first test below, so a changed default has to be
        // changed in both places.
        inet_settings = {24785, 0, 0};
        local_disabled = 0;
        netlib_set_discovery_port(DEFAULT_DISCOVERY_PORT);
        for (int id = 1; id <= 9; id++) {
            // This also runs before the base class's SetUp, when the registry may be empty, so a
            // null driver is skipped.
            NetDriver* d = driver_lookup(id);
            if (d && d != driver_lookup(DRIVER_ID_NO_NETWORK)) {
                delete d->conn_settings;
                // The pointer is cleared after the delete so that neither a second call nor a
                // later read meets freed settings.
                d->conn_settings = nullptr;
            }
        }
    }
    // The library reads its configuration from a path, so the text goes through a temporary file.
    // A file that cannot be written gives -1, and the callers accept only 0.
    static int read_config_text(const std::string& text) {
        const std::string path = ::testing::TempDir() + "/example_netlib.cfg";
        FILE* f = std::fopen(path.c_str(), "w");
        if (f == nullptr)
            return -1;
        std::fputs(text.c_str(), f);
        // Closing flushes the text to disk, so it must come before the library opens the file.
        std::fclose(f);
        const int result = netlib_read_config(path.c_str());
        std::remove(path.c_str());
        return result;
    }
    static ConnSettings settings_of(int id) { return *reliable_settings_of(driver_lookup(id)); }
    std::string shipped;
};

TEST_F(ExampleConfig, AsShippedEverySettingKeepsItsDefault) {
    ASSERT_EQ(read_config_text(shipped), 0);
    EXPECT_EQ(inet_settings.default_port, 24785);
    EXPECT_EQ(inet_settings.reuse_default, 0);
    EXPECT_EQ(inet_settings.disabled, 0);
    EXPECT_EQ(local_disabled, 0);
    EXPECT_EQ(netlib_discovery_port(), DEFAULT_DISCOVERY_PORT);
    // Both drivers are checked because each has its own connection settings.
    for (int id : {DRIVER_ID_WINSOCK_WIN, DRIVER_ID_LOCAL_HOST}) {
        const ConnSettings s = settings_of(id);
        EXPECT_EQ(s.outqueue_size, DEFAULT_CONN_SETTINGS.outqueue_size) << id;
        EXPECT_EQ(s.inqueue_size, DEFAULT_CONN_SETTINGS.inqueue_size) << id;
        EXPECT_EQ(s.resend_rate, DEFAULT_CONN_SETTINGS.resend_rate) << id;
        EXPECT_EQ(s.adaptive_resend, DEFAULT_CONN_SETTINGS.adaptive_resend) << id;
        EXPECT_EQ(s.peer_timeout, DEFAULT_CONN_SETTINGS.peer_timeout) << id;
        EXPECT_EQ(s.host_limit, DEFAULT_CONN_SETTINGS.host_limit) << id;
    }
}

TEST_F(ExampleConfig, EachKeyLineIsReadInItsSection) {
    struct Case {
        const char* section;
        const char* line;    // as the example has it
        const char* edited;  // the same key with another value
        // A function rather than a value, because the setting must be looked up after the edited
        // file has been read.
        std::function<int()> setting;
        int expected;
    };
    // The connection keys stand in [conns], which every driver reads: they
    // are looked at on both drivers.
    const Case cases[] = {
        {"conns", "conn_outqueue_size = 16", "conn_outqueue_size = 64",
         [] { return settings_of(DRIVER_ID_WINSOCK_WIN).outqueue_size; }, 64},
        {"conns", "conn_inqueue_size = 16", "conn_inqueue_size = 8",
         [] { return settings_of(DRIVER_ID_LOCAL_HOST).inqueue_size; }, 8},
        {"conns", "conn_resend_rate = 1000", "conn_resend_rate = 250",
         [] { return settings_of(DRIVER_ID_WINSOCK_WIN).resend_rate; }, 250},
        {"conns", "adaptive_resend = yes", "adaptive_resend = no",
         [] { return settings_of(DRIVER_ID_LOCAL_HOST).adaptive_resend; }, 0},
        {"conns", "peer_timeout = 60", "peer_timeout = 7",
         [] { return settings_of(DRIVER_ID_WINSOCK_WIN).peer_timeout; }, 7},
        {"conns", "host_limit = 16", "host_limit = 2", [] { return settings_of(DRIVER_ID_LOCAL_HOST).host_limit; },
         2},
        {"internet", "port = 24785", "port = 25000", [] { return inet_settings.default_port; }, 25000},
        {"internet", "forceport = 0", "forceport = 1", [] { return inet_settings.reuse_default; }, 1},
        {"internet", "disable = no", "disable = yes", [] { return inet_settings.disabled; }, 1},
        {"localhost", "disable = no", "disable = yes", [] { return local_disabled; }, 1},
        {"discovery", "port = 24786", "port = 24800", [] { return netlib_discovery_port(); }, 24800},
    };
    for (const Case& c : cases) {
        const size_t at = find_in_section(shipped, c.section, c.line);
        // Stopping here matters: replacing at npos would throw instead of naming the line that is
        // missing.
        ASSERT_NE(at, std::string::npos) << "[" << c.section << "] shows: " << c.line;
        // Each case edits a fresh copy of the shipped text, so exactly one line differs. For
        // [discovery], "port = 24786" becomes "port = 24800" while the port line in [internet]
        // stays as it was.
        std::string text = shipped;
        text.replace(at, std::strlen(c.line), c.edited);
        // Without this, a value left by an earlier case could pass for the one expected now.
        forget_settings();
        ASSERT_EQ(read_config_text(text), 0) << c.edited;
        EXPECT_EQ(c.setting(), c.expected) << "[" << c.section << "] " << c.edited;
    }
}

}  // namespace
