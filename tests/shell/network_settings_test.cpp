// The game's netlib.cfg: read from the working directory when it is there,
// its settings then in force; none leaves the defaults; one that cannot be
// opened is named and leaves the defaults too.
#include "net/internet_driver.h"
#include "net/netlib.h"
#include "shell/network_settings.h"
#include "tests/e2e/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class NetworkSettings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir("plm_netcfg");
        ASSERT_FALSE(dir.empty());
        ASSERT_NE(getcwd(start_dir, sizeof start_dir), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(netlib_start(), NET_OK);
    }
    void TearDown() override {
        netlib_stop();
        EXPECT_EQ(chdir(start_dir), 0);
        remove_tree(dir);
    }
    std::string dir;
    char start_dir[4096] = {};
};

TEST_F(NetworkSettings, AFileInTheWorkingDirectoryIsInForce) {
    std::ofstream(dir + "/netlib.cfg") << "[internet]\nport = 25111\n";
    EXPECT_EQ(read_network_settings(), CONFIG_READ);
    EXPECT_EQ(netlib_default_port(), 25111);
}

TEST_F(NetworkSettings, WithoutOneEverySettingKeepsItsDefault) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_network_settings(), CONFIG_NO_SUCH_PATH);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(netlib_default_port(), 24785);
}

TEST_F(NetworkSettings, OneThatCannotBeOpenedIsNamedAndLeavesTheDefaults) {
    // A folder of that name holds no netlib.cfg of its own to open.
    ASSERT_EQ(mkdir((dir + "/netlib.cfg").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_network_settings(), CONFIG_CANNOT_OPEN);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("netlib.cfg cannot be opened"), std::string::npos) << said;
    EXPECT_NE(said.find("keep their defaults"), std::string::npos) << said;
    EXPECT_EQ(netlib_default_port(), 24785);
}

}  // namespace
