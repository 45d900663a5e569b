// Configuration file reader: section headers, pairs, comments, section ends,
// over-long lines, numbers and yes/no values, and the loader's paths and
// calling order. Every case reads a small file that the test writes.
#include "net/internal/config_values.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/probe_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A fresh directory for the test's files, removed at the end.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/netcfg-XXXXXX";
        path = mkdtemp(pattern);
    }
    // Removes subdirectories too, which the path cases create.
    ~TempDir() { fs::remove_all(path); }
    fs::path write(const std::string& name, const std::string& text) const {
        // Binary mode keeps carriage returns and line ends exactly as given. The unnamed stream is
        // destroyed at the end of this statement, so the text is on file before the caller opens
        // the returned path.
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
};

// The pairs of one section, or nullopt when the section is not found.
std::optional<Pairs> read_section(const std::string& text, const char* section) {
    TempDir dir;
    FILE* file = fopen(dir.write("netlib.cfg", text).c_str(), "r");
    // A failed open returns a pair that no case expects, so it cannot pass for a section that was
    // not found.
    if (!file)
        return Pairs{{"fopen", "failed"}};
    std::optional<Pairs> result;
    // A result of 0 means the header was found and the file now stands behind it, which is where
    // config_next_pair goes on reading. The two calls share nothing but the file position.
    if (config_find_section(file, section) == 0) {
        // Makes the result an empty list first, so a section without pairs differs from a missing
        // one, which stays nullopt.
        result.emplace();
        char *key, *value;
        // The guard ends the loop after 100 pairs should the reader never report the end. Key and
        // value are copied into the list before the next call, so the result does not depend on
        // how long the reader keeps its text.
        for (int guard = 0; guard < 100 && config_next_pair(file, &key, &value) == 0; guard++)
            result->emplace_back(key, value);
    }
    fclose(file);
    return result;
}

TEST(ConfigReader, SectionsAndPairs) {
    // The limit counts the characters before the line end: 1022 are accepted with a bare line feed
    // and also with carriage return and line feed, while 1023 drop the line. The next pair, b=2,
    // must still be read, so the rest of a dropped line may not turn up as a line of its own.
    const std::string long_value_1020(1020, 'v');  // "k=" + 1020: a line of 1022 characters
    const std::string long_value_1021(1021, 'w');  // a line of 1023 characters
    struct Case {
        const char* what;
        std::string text;
        const char* section;
        // nullopt stands for a header that is not found. White space around key and value is cut,
        // so "\t a \t= \v1\f " gives "a" and "1"; the split is at the first =, so "[x=y]" gives
        // "[x" and "y]" and does not end the section.
        std::optional<Pairs> expected;
    } cases[] = {
        {"header and pair with white space", "[conns]\nconn_resend_rate = 250\n", "conns",
         Pairs{{"conn_resend_rate", "250"}}},
        {"header names are case-sensitive", "[Conns]\na=1\n", "conns", std::nullopt},
        {"no white space after the header", "[conns] \na=1\n", "conns", std::nullopt},
        {"no white space before the header", " [conns]\na=1\n", "conns", std::nullopt},
        {"a last header without line end", "x=1\n[conns]", "conns", std::nullopt},
        {"carriage return belongs to the line end", "[conns]\r\nkey = v\r\n", "conns", Pairs{{"key", "v"}}},
        {"comments and trailing hash", "[internet]\n#port = 500\nport = 500 # old\n", "internet",
         Pairs{{"port", "500 # old"}}},
        {"the next header ends the section", "[conns]\na=1\n[internet]\nb=2\n", "conns", Pairs{{"a", "1"}}},
        {"the later section", "[conns]\na=1\n[internet]\nb=2\n", "internet", Pairs{{"b", "2"}}},
        {"lines without = are skipped", "[conns]\n\njunk\n\t a \t= \v1\f \n", "conns", Pairs{{"a", "1"}}},
        {"a bracket line holding = is a pair", "[conns]\nk=1\n[x=y]\nm=2\n", "conns",
         Pairs{{"k", "1"}, {"[x", "y]"}, {"m", "2"}}},
        {"empty key and value", "[conns]\n=x\nk=\n", "conns", Pairs{{"", "x"}, {"k", ""}}},
        {"split at the first =", "[conns]\na=b=c\n", "conns", Pairs{{"a", "b=c"}}},
        {"repeated keys come in file order", "[conns]\na=1\na=2\n", "conns", Pairs{{"a", "1"}, {"a", "2"}}},
        {"pair on a last line without line end", "[conns]\na=1", "conns", Pairs{{"a", "1"}}},
        {"1022 characters are read whole", "[conns]\nk=" + long_value_1020 + "\nb=2\n", "conns",
         Pairs{{"k", long_value_1020}, {"b", "2"}}},
        {"1023 characters are skipped whole", "[conns]\nk=" + long_value_1021 + "\nb=2\n", "conns",
         Pairs{{"b", "2"}}},
        {"an over-long line never starts a section", "[conns" + std::string(2000, 'x') + "]\n[conns]\nb=2\n", "conns",
         Pairs{{"b", "2"}}},
        {"1022 characters with CRLF are read whole", "[conns]\r\nk=" + long_value_1020 + "\r\nb=2\r\n", "conns",
         Pairs{{"k", long_value_1020}, {"b", "2"}}},
        {"first of two equal sections", "[conns]\na=1\n[conns]\na=2\n", "conns", Pairs{{"a", "1"}}},
        {"empty file", "", "conns", std::nullopt},
        {"no sections", "a=1\nb=2\n", "conns", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_section(c.text, c.section), c.expected) << c.what;
    }
}

TEST(ConfigReader, NullArgumentsGiveNoPair) {
    TempDir dir;
    FILE* file = fopen(dir.write("netlib.cfg", "[s]\na=1\n").c_str(), "r");
    ASSERT_NE(file, nullptr);
    char *key, *value;
    // Puts the file in front of a=1, so the refused calls below have a pair they could wrongly
    // consume.
    EXPECT_EQ(config_find_section(file, "s"), 0);
    EXPECT_EQ(config_next_pair(nullptr, &key, &value), 1);
    EXPECT_EQ(config_next_pair(file, nullptr, &value), 1);
    EXPECT_EQ(config_next_pair(file, &key, nullptr), 1);
    // The section holds one pair only, so success here shows that the three refused calls left it
    // unread.
    EXPECT_EQ(config_next_pair(file, &key, &value), 0);
    EXPECT_EQ(config_find_section(nullptr, "s"), 1);
    // A name longer than any accepted line can match no header and counts as not found.
    EXPECT_EQ(config_find_section(file, std::string(2000, 's').c_str()), 1);
    fclose(file);
}

// A number is read from the leading digits with their sign, 0 when there are none, and held to the
// range of int. A value means yes when it is exactly "y" or "yes" or when its number is not 0:
// "250ms" gives 250 and so yes, "Yes" gives 0 and so no.
TEST(ConfigReader, NumbersAndYesNoValues) {
    struct Case {
        const char* text;
        // The lowest int is written as -2147483647 - 1 in the table, since 2147483648 itself does
        // not fit an int.
        int number;
        int yes;
    } cases[] = {
        {"y", 0, 1},      {"yes", 0, 1},          {"1", 1, 1},      {"Y", 0, 0},          {"no", 0, 0},
        {"Yes", 0, 0},    {"true", 0, 0},         {"0", 0, 0},      {"-3", -3, 1},        {"+7", 7, 1},
        {"250ms", 250, 1}, {"abc", 0, 0},         {"", 0, 0},       {"99999999999", 2147483647, 1},
        {"-99999999999", -2147483647 - 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config_number(c.text), c.number) << c.text;
        EXPECT_EQ(config_yes(c.text), c.yes) << c.text;
    }
}

// Adds a directory of its own and two registered probe drivers to each loader case. The ids are
// kept because the probes record them in their call lists.
class ConfigLoader : public NetTest {
protected:
    TempDir dir;
    int ids[2] = {};
    void SetUp() override {
        probes_reset();
        NetTest::SetUp();
        // Probe 0 reads connection settings of its own; probe 1 only its own section.
        ids[0] = driver_register(0, probe_driver(0, true));
        NetDriver* d = probe_driver(1, true);
        // Cleared before registration. The loader has to pass over a missing function and still
        // call the driver's other one.
        d->read_conn_settings = nullptr;
        ids[1] = driver_register(0, d);
    }
};

TEST_F(ConfigLoader, HandsTheFileToEveryDriverConnectionSettingsFirst) {
    dir.write("netlib.cfg", "[probe]\nkey = value\n");
    EXPECT_EQ(netlib_read_config(dir.path.c_str()), 0);
    // Each recorded entry is the kind of call and the driver's id, so comparing whole lists checks
    // order, number and id at once.
    const std::vector<std::string> first = {"conns:" + std::to_string(ids[0]), "settings:" + std::to_string(ids[0])};
    const std::vector<std::string> second = {"settings:" + std::to_string(ids[1])};
    EXPECT_EQ(probes[0].config_calls, first);
    EXPECT_EQ(probes[1].config_calls, second);
    EXPECT_EQ(probes[0].last_key, "key");
    // Probe 1 comes second and reads the same section, so it must find it again after probe 0 has
    // read through the file.
    EXPECT_EQ(probes[1].last_value, "value");
}

TEST_F(ConfigLoader, PathsAndTheirResults) {
    dir.write("netlib.cfg", "[probe]\nkey = in dir\n");
    dir.write("other.cfg", "[probe]\nkey = named\n");
    fs::create_directory(dir.path / "empty");
    // An existing directory whose path leaves no room for "/netlib.cfg".
    fs::path deep = dir.path;
    // Each step adds a slash and at most 200 characters, which keeps every name within the file
    // system's limit for one name. From the 18 characters of the temporary path the length goes
    // 219, 420, 621, 822 and, with a last name of 193, 1016.
    while (deep.string().size() < 1015)
        deep /= std::string(std::min<size_t>(200, 1015 - deep.string().size()), 'd');
    fs::create_directories(deep);
    // The file really exists there, so the expected 1 comes from the length of the path and not
    // from a missing file.
    std::ofstream(deep / "netlib.cfg") << "[probe]\nkey = deep\n";
    struct Case {
        const char* what;
        std::string path;
        // 0 when the file was read, 1 when the path itself cannot be used, 2 when it is a
        // directory without netlib.cfg.
        int result;
        const char* value;  // what probe 0 read, "" when nothing
    } cases[] = {
        {"directory", dir.path.string(), 0, "in dir"},
        {"directory with a slash", dir.path.string() + "/", 0, "in dir"},
        {"file named directly", (dir.path / "other.cfg").string(), 0, "named"},
        {"nothing by that name", (dir.path / "missing.cfg").string(), 1, ""},
        {"directory without the file", (dir.path / "empty").string(), 2, ""},
        {"too long for the buffer", deep.string(), 1, ""},
    };
    for (const Case& c : cases) {
        // Probe state outlasts a case. Without clearing, a failing path would show the value of
        // the path before it.
        probes[0].last_value.clear();
        probes[0].config_calls.clear();
        EXPECT_EQ(netlib_read_config(c.path.c_str()), c.result) << c.what;
        EXPECT_EQ(probes[0].last_value, c.value) << c.what;
        // When loading fails, no driver may be called at all.
        if (c.result != 0) {
            EXPECT_TRUE(probes[0].config_calls.empty()) << c.what;
        }
    }
}

TEST_F(ConfigLoader, NullPathReadsNetlibCfgInTheCurrentDirectory) {
    // The current directory belongs to the whole process, so it is saved here and put back before
    // the temporary directory is removed.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path);
    // The file is not written yet, so a null path gives the same 2 as a named directory without
    // the file.
    EXPECT_EQ(netlib_read_config(nullptr), 2);
    dir.write("netlib.cfg", "[probe]\nkey = here\n");
    EXPECT_EQ(netlib_read_config(nullptr), 0);
    fs::current_path(before);
    EXPECT_EQ(probes[0].last_value, "here");
}

}  // namespace
