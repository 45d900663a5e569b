// The installed game (from the install test's prefix) under a private Xvfb,
// started from an empty directory with a new XDG_DATA_HOME: it makes the
// player's folder with copies of the shipped maps, shows the title and runs
// the frame loop on the installed datafiles, saves a map through the
// editor's "Save Map" into the player's folder, and quits with 0, leaving
// the directory it was started in empty.
#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/font_text.h"
#include "tests/e2e/present_log.h"
#include "tests/e2e/process.h"
#include "tests/e2e/screen.h"
#include "tests/e2e/start_menu_driver.h"
#include "tests/e2e/temp_dir.h"
#include "tests/e2e/wait_until.h"
#include "tests/e2e/x_input.h"
#include "tests/e2e/xvfb_session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int TITLE_FADE_STEPS = 25;
constexpr ScreenFrame MAP_PANEL_FRAME{0, 0, 100, 15};
constexpr ScreenFrame FILE_PROMPT_FRAME{100, 100, 450, 225};
constexpr ScreenPoint LEVEL_EDITOR_BUTTON{125, 140};
constexpr ScreenPoint MAP_CONTINUE{60, 45}, MAP_SAVE{60, 125};
constexpr ScreenPoint PROMPT_CONFIRM{160, 185};
constexpr ScreenPoint MAP_PROMPT_TEXT{108, 145};
// A map file: width, height and seven blocks of 26 x 25 values.
constexpr long START_MAP_BYTES = 2 + 7 * 26 * 25;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

long file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string listing(const std::string& dir) {
    std::string out;
    run_tool({"ls", "-A", dir}, {"PATH=" + current_path()}, 5000, &out);
    return out;
}

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (!x_tools_available(&missing))
            GTEST_SKIP() << missing << " is not installed; the end-to-end tests need Xvfb, xdotool and import";
        if (file_size(PLM_INSTALLED_GAME) <= 0)
            GTEST_SKIP() << PLM_INSTALLED_GAME << " is missing: the install test (dist_install) makes it";
        root = make_temp_dir("plm_installed");
        ASSERT_FALSE(root.empty());
        start_dir = root + "/empty";
        data_home = root + "/data";
        player_dir = data_home + "/pelmira";
        ASSERT_EQ(mkdir(start_dir.c_str(), 0755), 0);
        xvfb = std::make_unique<XvfbSession>();
        ASSERT_TRUE(xvfb->ready()) << "Xvfb did not name a display";
    }
    void TearDown() override {
        game.reset();
        xvfb.reset();
        remove_tree(root);
    }

    void start() {
        std::vector<std::string> env = display_env(xvfb->display(), "/nonexistent-plm-path");
        env.push_back("HOME=" + root + "/home");
        env.push_back("XDG_DATA_HOME=" + data_home);
        env.push_back("PLM_PRESENT_LOG=" + present_log());
        env.push_back("PLM_PRESENT_POINTS=320,240 50,50 51,51 52,52 190,150 189,149 188,148");
        game = std::make_unique<Process>(std::vector<std::string>{PLM_INSTALLED_GAME}, env, start_dir,
                                         root + "/output.txt");
        ASSERT_TRUE(game->started());
    }

    bool running() { return game->running(); }
    std::string output() const { return read_file(root + "/output.txt"); }
    std::string present_log() const { return root + "/present.log"; }

    bool shows(ScreenFrame frame, bool shown = true, int timeout_ms = 5000) {
        LiveScreen live(xvfb->framebuffer_path());
        return wait_until([&] { return frame_shown(live, frame) == shown; }, [&] { return running(); },
                          timeout_ms);
    }
    bool click(ScreenPoint at) {
        return click_at(xvfb->display(), at.x, at.y) && move_pointer(xvfb->display(), PARK_X, PARK_Y);
    }
    // Waits until the frame loop has run `n` more frames (drawn, or kept
    // when nothing changed).
    bool frames_pass(int n, int timeout_ms = 15000) {
        auto frames = [&] { return count_presented(present_log(), "frame") + count_presented(present_log(), "kept"); };
        const int target = frames() + n;
        return wait_until([&] { return frames() >= target; },
                          [&] { return running(); }, timeout_ms);
    }
    // F12 once and the wait for the pause menu.
    bool pause() {
        return act_until([&] { return hold_key(xvfb->display(), "F12", 60); },
                         [&] {
                             LiveScreen live(xvfb->framebuffer_path());
                             return frame_shown(live, PAUSE_FRAME);
                         },
                         [&] { return running(); }, 1, 4000);
    }

    std::string root, start_dir, data_home, player_dir;
    std::unique_ptr<XvfbSession> xvfb;
    std::unique_ptr<Process> game;
};

TEST_F(InstalledGame, FromAnEmptyDirectoryItPlaysAndSavesInThePlayersFolder) {
    start();
    ASSERT_NE(find_game_window(xvfb->display(), 10000), "") << "no window; output: " << output();

    // The first run made the player's folder, for its owner only, with a copy
    // of every shipped map.
    struct stat st;
    ASSERT_EQ(stat(player_dir.c_str(), &st), 0) << "no player's folder; output: " << output();
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const std::string& map : words(PLM_SHIPPED_MAPS)) {
        const std::string shipped = read_file(std::string(PLM_INSTALLED_DATA) + "/maps/" + map + ".map");
        EXPECT_FALSE(shipped.empty()) << map;
        EXPECT_EQ(read_file(player_dir + "/" + map + ".map"), shipped) << map;
    }

    // The title faded in whole, then the start menu, then the frame loop.
    LiveScreen live(xvfb->framebuffer_path());
    ASSERT_EQ(pass_start_menu(xvfb->display(), live, *game, "Player"), "") << "output: " << output();
    EXPECT_EQ(count_presented(present_log(), "fade-in"), TITLE_FADE_STEPS);
    ASSERT_TRUE(frames_pass(10)) << "the frame loop did not run; output: " << output();
    ASSERT_TRUE(focus_window(xvfb->display(), find_game_window(xvfb->display(), 1000)));

    // F12, "Level Editor", "Save Map" as mine.map.
    ASSERT_TRUE(pause()) << "no pause menu";
    ASSERT_TRUE(click(LEVEL_EDITOR_BUTTON));
    ASSERT_TRUE(shows(MAP_PANEL_FRAME)) << "no map editor panel";
    ASSERT_TRUE(click(MAP_SAVE));
    ASSERT_TRUE(shows(FILE_PROMPT_FRAME)) << "no Save Map prompt";
    ASSERT_TRUE(type_text(xvfb->display(), "mine.map"));
    ASSERT_TRUE(wait_until(
        [&] { return text_mismatches(live, MAP_PROMPT_TEXT.x, MAP_PROMPT_TEXT.y, "mine.map", Rgb{255, 255, 255},
                                     FIELD_CHARS) == 0; },
        [&] { return running(); }, 5000))
        << "the prompt does not show the typed name";
    ASSERT_TRUE(click(PROMPT_CONFIRM));
    ASSERT_TRUE(shows(FILE_PROMPT_FRAME, false));
    const std::string saved = player_dir + "/mine.map";
    ASSERT_TRUE(wait_until([&] { return file_size(saved) >= START_MAP_BYTES; }, [&] { return running(); }, 5000))
        << saved << " never appeared; player's folder: " << listing(player_dir) << "; output: " << output();
    EXPECT_EQ(read_file(saved).substr(0, 2), std::string("\x1b\x19", 2)) << "not a 26 x 25 map file";

    // Back to the game, then "Quit": exit code 0.
    ASSERT_TRUE(shows(MAP_PANEL_FRAME));
    ASSERT_TRUE(click(MAP_CONTINUE));
    ASSERT_TRUE(frames_pass(3)) << "no frames after the editor";
    ASSERT_TRUE(pause()) << "no pause menu";
    ASSERT_TRUE(click(PAUSE_QUIT_BUTTON));
    EXPECT_EQ(game->wait(15000), 0) << "output: " << output();

    EXPECT_EQ(listing(start_dir), "") << "the game wrote into the directory it was started in";
}

}  // namespace
