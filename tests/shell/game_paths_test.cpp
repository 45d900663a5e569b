// Where the game works and finds its datafiles, without a display: a build
// tree's game against an installed one, the player's folder from the
// environment, the player's own datafiles, the first run's folder with its
// copies of the shipped maps, and the hint without a display.
#include "shell/display_hint.h"
#include "shell/game_paths.h"
#include "shell/player_folder.h"
#include "tests/e2e/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds throwaway install and player folders under a temporary root and checks which paths and
// which working directory the game settles on. The fixture sets prefix/games beside
// prefix/share/games/pelmira, the relation this relative path spells out; tests fill those folders
// and read the files that the returned paths lead to. Entering a player's folder changes the
// working directory of the whole process, so the fixture notes where it began and returns there
// before deleting the tree. Values of environment variables are passed in as plain arguments.
constexpr const char* DATA_FROM_PROGRAMS = "../share/games/pelmira";

// Binary mode and the string's own length keep zero bytes and line ends as they are. The stream
// closes on return, so a read right after sees all the bytes; an older file of that name is
// replaced.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as empty text, so the caller's comparison with the expected
// content is what fails.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// True for a folder as well as a file, and stat follows links.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class GamePathsTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, so tests can rely on the folders
    // being there.
    void SetUp() override {
        root = make_temp_dir("plm_paths");
        ASSERT_FALSE(root.empty());
        ASSERT_NE(getcwd(start_dir, sizeof start_dir), nullptr);
        games = root + "/prefix/games";
        data = root + "/prefix/share/games/pelmira";
        ASSERT_EQ(std::system(("mkdir -p " + games + " " + data).c_str()), 0);
    }
    // Goes back first, because a test may have left the process working inside the tree that is
    // removed next.
    void TearDown() override {
        EXPECT_EQ(chdir(start_dir), 0);
        remove_tree(root);
    }
    std::string root, games, data;
    char start_dir[4096] = {};
};

// The four rows try every mix of the two datafiles, and only both together count as installed.
// Each round first removes what the last one wrote, so no file carries over.
TEST_F(GamePathsTest, InstalledOnlyWhenTheDataFolderBesideTheProgramsHoldsBothDatafiles) {
    struct Case {
        bool tileset, global;
        int installed;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 1}};
    for (const Case& c : cases) {
        std::remove((data + "/PLMdata.dat").c_str());
        std::remove((data + "/PLMglobl.dat").c_str());
        if (c.tileset)
            write_file(data + "/PLMdata.dat", "tiles");
        if (c.global)
            write_file(data + "/PLMglobl.dat", "globals");
        GamePaths paths;
        std::string message;
        // No HOME at all: a build tree's game needs none.
        const char* home = c.installed ? "/home/p" : nullptr;
        // The null stands for an unset XDG_DATA_HOME, so the installed row has to find the
        // player's folder through HOME.
        ASSERT_EQ(find_game_paths(games, DATA_FROM_PROGRAMS, nullptr, home, &paths, &message), 0) << message;
        EXPECT_EQ(paths.installed, c.installed) << c.tileset << c.global;
        if (c.installed) {
            // The ".." is expected to stay in the path as written, not resolved.
            EXPECT_EQ(paths.data_dir, games + "/" + DATA_FROM_PROGRAMS);
            EXPECT_EQ(paths.player_dir, "/home/p/.local/share/pelmira");
            // Read through the path instead of comparing its text, so any spelling that reaches
            // the right file passes.
            EXPECT_EQ(read_file(paths.tileset_file), "tiles");
            EXPECT_EQ(read_file(paths.global_file), "globals");
        } else {
            // As ever: both names in the working directory, no folder of its own.
            EXPECT_EQ(paths.tileset_file, "PLMdata.dat");
            EXPECT_EQ(paths.global_file, "PLMglobl.dat");
            EXPECT_EQ(paths.player_dir, "");
            EXPECT_EQ(paths.data_dir, "");
        }
    }
    // A folder named like a datafile is no datafile.
    std::remove((data + "/PLMglobl.dat").c_str());
    ASSERT_EQ(mkdir((data + "/PLMglobl.dat").c_str(), 0755), 0);
    // PLMdata.dat is still there from the last row, so the folder in place of PLMglobl.dat is what
    // makes the answer empty.
    EXPECT_EQ(install_data_dir(games, DATA_FROM_PROGRAMS), "");
    EXPECT_EQ(install_data_dir("", DATA_FROM_PROGRAMS), "");
}

// The two files are looked up separately: with only PLMdata.dat in the player's folder, the tiles
// are the player's own and the globals the installed ones. The differing contents tell which copy
// was found.
TEST_F(GamePathsTest, EachDatafileComesFromThePlayersFolderWhenItIsThere) {
    write_file(data + "/PLMdata.dat", "installed tiles");
    write_file(data + "/PLMglobl.dat", "installed globals");
    const std::string xdg = root + "/xdg";
    const std::string player = xdg + "/pelmira";
    ASSERT_EQ(std::system(("mkdir -p " + player).c_str()), 0);
    struct Case {
        bool own_tileset, own_global;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        std::remove((player + "/PLMdata.dat").c_str());
        std::remove((player + "/PLMglobl.dat").c_str());
        if (c.own_tileset)
            write_file(player + "/PLMdata.dat", "own tiles");
        if (c.own_global)
            write_file(player + "/PLMglobl.dat", "own globals");
        GamePaths paths;
        std::string message;
        ASSERT_EQ(find_game_paths(games, DATA_FROM_PROGRAMS, xdg.c_str(), "/home/p", &paths, &message), 0);
        EXPECT_EQ(paths.player_dir, player);
        EXPECT_EQ(read_file(paths.tileset_file), c.own_tileset ? "own tiles" : "installed tiles");
        EXPECT_EQ(read_file(paths.global_file), c.own_global ? "own globals" : "installed globals");
    }
}

// XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to HOME,
// which must be absolute too. So "relative/data" with "/home/p/" gives
// /home/p/.local/share/pelmira, without a doubled slash. With neither usable the result is -1 and
// the folder argument stays as it was.
TEST(PlayerFolder, ComesFromXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;   // null: none to be had
        const char* message;  // part of the reason when there is none
    } cases[] = {
        {"/data", "/home/p", "/data/pelmira", ""},
        {"/data/", "/home/p", "/data/pelmira", ""},
        {"/data", nullptr, "/data/pelmira", ""},
        {nullptr, "/home/p", "/home/p/.local/share/pelmira", ""},
        {"", "/home/p", "/home/p/.local/share/pelmira", ""},
        {"relative/data", "/home/p/", "/home/p/.local/share/pelmira", ""},
        {nullptr, nullptr, nullptr, "neither XDG_DATA_HOME nor HOME is set"},
        {"", "", nullptr, "neither XDG_DATA_HOME nor HOME is set"},
        {"data", "home", nullptr, "HOME is 'home', not an absolute path"},
    };
    for (const Case& c : cases) {
        std::string folder = "(untouched)", message;
        const std::string label = std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)");
        const int result = player_folder_from(c.xdg, c.home, &folder, &message);
        if (c.folder != nullptr) {
            EXPECT_EQ(result, 0) << label;
            EXPECT_EQ(folder, c.folder) << label;
        } else {
            EXPECT_EQ(result, -1) << label;
            EXPECT_EQ(folder, "(untouched)") << label;
            EXPECT_NE(message.find(c.message), std::string::npos) << label << ": " << message;
        }
    }
}

// Enters the same folder twice. The first time it is made and the maps are copied; the second time
// it exists and nothing is copied, so an edited map stays edited and a deleted one stays deleted.
// A file without the .map ending and a folder with it are both left out.
TEST_F(GamePathsTest, FirstRunMakesTheFolderWithCopiesOfTheShippedMapsAndWorksInIt) {
    const std::string maps = data + "/maps";
    ASSERT_EQ(mkdir(maps.c_str(), 0755), 0);
    // The explicit length 6 is needed because a C string would end at the zero byte. With the
    // line-end bytes, this shows whether a map is copied byte for byte.
    const std::string village = std::string("\x01\x02\r\n\x00\xff", 6) + "village";
    write_file(maps + "/village.map", village);
    write_file(maps + "/forest.map", "forest");
    write_file(maps + "/notes.txt", "not a map");
    ASSERT_EQ(mkdir((maps + "/folder.map").c_str(), 0755), 0);
    const std::string player = root + "/home/.local/share/pelmira";  // none of it exists yet

    std::string notes, message;
    ASSERT_EQ(enter_player_folder(player, maps, &notes, &message), 0) << message;
    EXPECT_EQ(notes, "");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // getcwd returns the path with links resolved, so the two agree only if the temporary root is
    // reached without links.
    EXPECT_EQ(std::string(cwd), player);
    struct stat st;
    ASSERT_EQ(stat(player.c_str(), &st), 0);
    // The mask keeps the nine permission bits; 0700 admits the owner alone. The parent .local,
    // made on the way, must get the same.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((root + "/home/.local").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(read_file(player + "/village.map"), village);
    EXPECT_EQ(read_file(player + "/forest.map"), "forest");
    EXPECT_FALSE(exists(player + "/notes.txt"));
    EXPECT_FALSE(exists(player + "/folder.map"));

    // Later runs keep the player's folder as the player left it.
    write_file(player + "/village.map", "edited by the player");
    std::remove((player + "/forest.map").c_str());
    ASSERT_EQ(enter_player_folder(player, maps, &notes, &message), 0) << message;
    EXPECT_EQ(read_file(player + "/village.map"), "edited by the player");
    EXPECT_FALSE(exists(player + "/forest.map"));
}

// The first path runs through a plain file, so no folder can be made below it; the second is that
// file itself, which exists but cannot be entered.
TEST_F(GamePathsTest, AFolderThatCannotBeMadeOrEnteredIsRefusedWithItsReason) {
    write_file(root + "/plain", "a file");
    struct Case {
        std::string player;
        const char* message;
    } cases[] = {
        {root + "/plain/pelmira", "cannot make the folder"},
        {root + "/plain", "is not a folder"},
    };
    for (const Case& c : cases) {
        std::string notes, message;
        EXPECT_EQ(enter_player_folder(c.player, root + "/no-maps", &notes, &message), -1) << c.player;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.player << ": " << message;
        // Both paths begin with root/plain, so this one search checks in either row that the
        // message names the place.
        EXPECT_NE(message.find(root + "/plain"), std::string::npos) << message;
    }
    // Without shipped maps the first run makes an empty folder.
    std::string notes, message;
    ASSERT_EQ(enter_player_folder(root + "/fresh", root + "/no-maps", &notes, &message), 0) << message;
    EXPECT_TRUE(exists(root + "/fresh"));
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningProgram) {
    char expected[4096];
    // realpath resolves links and ".." in the build's own path, so that they do not count as a
    // difference.
    ASSERT_NE(realpath(PLM_TEST_BINARY_DIR, expected), nullptr);
    EXPECT_EQ(program_directory(), expected);
}

TEST(DisplayHint, SaysWhyAndHowToRunTheGameAllTheSame) {
    struct Case {
        const char* display;
        const char* why;
    } cases[] = {
        {nullptr, "DISPLAY is not set"},
        {"", "DISPLAY is not set"},
        {":7", "the display ':7' cannot be used"},
    };
    for (const Case& c : cases) {
        const std::string hint = no_display_hint(c.display);
        // rfind with position 0 can match only at the very start, which makes this a test of the
        // prefix.
        EXPECT_EQ(hint.rfind("pelmira: ", 0), 0u) << hint;
        EXPECT_NE(hint.find(c.why), std::string::npos) << hint;
        EXPECT_NE(hint.find("xvfb-run pelmira"), std::string::npos) << hint;
        EXPECT_EQ(hint.find('\n'), std::string::npos) << hint;
    }
}

}  // namespace
