// The shipped maps in the real game: `pelmira --map village.map` starts on
// the village and "Load Map" with village.map loads it, each seen in the
// map file "Save Map" then writes (byte for byte the shipped one); and with
// the project's own datafiles the game shows at its start exactly what
// `pelmira-map render` draws for that view, wherever the facing overlay and
// the player leave the map in sight.
#include "tests/data/loaded_datafile.h"
#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/game_fixture.h"
#include "tests/e2e/wait_until.h"

#include <loadpng.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const std::string RUN_DIR = PLM_RUN_DIR;
const std::string VILLAGE = RUN_DIR + "/village.map";

// The editor's frames and controls, as the editor tests find them.
constexpr ScreenFrame MAP_PANEL_FRAME{0, 0, 100, 15};
constexpr ScreenFrame FILE_PROMPT_FRAME{100, 100, 450, 225};
constexpr ScreenPoint LEVEL_EDITOR_BUTTON{125, 140};
constexpr ScreenPoint MAP_LOAD{60, 85}, MAP_SAVE{60, 125};
constexpr ScreenPoint PROMPT_CONFIRM{160, 185};
constexpr ScreenPoint MAP_PROMPT_TEXT{108, 145};

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShippedMapsE2E : public GameE2E {
protected:
    bool running() { return game_->process().running(); }

    // The fixture's waits, on this test's game.
    bool shows(ScreenFrame frame, bool shown = true, int timeout_ms = 5000) {
        return GameE2E::shows(*game_, frame, shown, timeout_ms);
    }
    bool field_reads(ScreenPoint at, const std::string& text) { return GameE2E::field_reads(*game_, at, text); }

    // Past the start menu into frames of the map, whatever the map shows.
    std::string reach_play_on(GameSession& game) {
        window_ = find_game_window(display(), 10000);
        if (window_.empty()) return "no window named Pelmira; output: " + game.output();
        LiveScreen live(xvfb_->framebuffer_path());
        const std::string menu = pass_start_menu(display(), live, game.process(), "");
        if (!menu.empty()) return menu + "; output: " + game.output();
        if (!frames_pass(game, 10, 15000)) return "no frames of the map; output: " + game.output();
        if (!focus_window(display(), window_)) return "xdotool could not focus the window";
        return move_pointer(display(), PARK_X, PARK_Y) ? "" : "xdotool could not move the pointer";
    }

    // F12, "Level Editor": the editor's panel over the map.
    bool open_editor() {
        return hold_key(display(), "F12", 60) && shows(PAUSE_FRAME, true, 5000) && click(LEVEL_EDITOR_BUTTON) && shows(PAUSE_FRAME, false) && shows(MAP_PANEL_FRAME);
    }

    // A file prompt of the panel: `name` typed and confirmed, the panel back.
    bool prompt(ScreenPoint button, const std::string& name) {
        return click(button) && shows(FILE_PROMPT_FRAME) && type_text(display(), name) &&
               field_reads(MAP_PROMPT_TEXT, name) && click(PROMPT_CONFIRM) && shows(FILE_PROMPT_FRAME, false) &&
               shows(MAP_PANEL_FRAME);
    }

    // "Save Map" as `name`, once the whole file is there.
    Bytes save_map_as(const std::string& name) {
        const std::string path = game_->run_path() + "/" + name;
        std::remove(path.c_str());
        EXPECT_TRUE(prompt(MAP_SAVE, name)) << "saving " << name;
        EXPECT_TRUE(wait_until([&] { return read_file(path).size() > 0; }, [&] { return running(); }, 5000))
            << name << " never appeared";
        return read_file(path);
    }

    std::unique_ptr<GameSession> game_;
};

TEST_F(ShippedMapsE2E, MapOptionStartsOnTheVillage) {
    const Bytes village = read_file(VILLAGE);
    ASSERT_GT(village.size(), 4000u);
    game_ = start({TILESET, GLOBALS, VILLAGE}, {"--map", "village.map"});
    ASSERT_EQ(reach_play_on(*game_), "");
    ASSERT_TRUE(open_editor()) << "no map editor panel; output: " << game_->output();
    EXPECT_EQ(save_map_as("saved.map"), village);
    EXPECT_TRUE(running());
}

TEST_F(ShippedMapsE2E, LoadMapLoadsTheVillage) {
    const Bytes village = read_file(VILLAGE);
    game_ = start({TILESET, GLOBALS, VILLAGE});
    ASSERT_EQ(reach_play_on(*game_), "");
    ASSERT_TRUE(open_editor()) << "no map editor panel; output: " << game_->output();
    // Without the option the game is on the start-up map.
    const Bytes before = save_map_as("before.map");
    EXPECT_EQ(before.size(), 2u + 7u * 26u * 25u);
    EXPECT_NE(before, village);
    ASSERT_TRUE(prompt(MAP_LOAD, "village.map"));
    EXPECT_EQ(save_map_as("after.map"), village);
    EXPECT_TRUE(running());
}

struct ExpectedPixel {
    int x, y;
    Rgb colour;
};

// The village as `pelmira-map render` draws it, at the screen pixels of the
// start view (0, 1) that neither the down-facing overlay (the start
// direction) nor the standing player covers: screen (sx, sy) shows picture
// pixel (sx + 32, sy - 1).
std::vector<ExpectedPixel> rendered_start_view(const std::string& dir) {
    std::vector<ExpectedPixel> pixels;
    const std::string png = dir + "/village.png";
    std::string said;
    if (run_tool({RUN_DIR + "/pelmira-map", "render", VILLAGE, png}, {"PATH=/usr/bin:/bin"}, 60000, &said) != 0) {
        ADD_FAILURE() << said;
        return pixels;
    }
    LoadedDatafile globals("PLMglobl.dat", 16);
    if (globals.data == nullptr) return pixels;
    BITMAP* overlay = globals.bitmap(15);
    BITMAP* standing = globals.bitmap(2);
    set_color_depth(32);
    _png_screen_gamma = 0.0;
    BITMAP* picture = load_png(png.c_str(), nullptr);
    set_color_depth(16);
    if (picture == nullptr) return pixels;
    const int mask = bitmap_mask_color(overlay);
    for (int sy = 0; sy < 480; sy += 3)
        for (int sx = 0; sx < 640; sx += 3) {
            if (getpixel(overlay, sx, sy) != mask) continue;
            if (sx >= 304 && sx < 304 + standing->w && sy >= 176 && sy < 176 + standing->h) continue;
            const int c = getpixel(picture, sx + 32, sy - 1);
            pixels.push_back({sx, sy, Rgb{static_cast<uint8_t>(getr32(c)), static_cast<uint8_t>(getg32(c)),
                                          static_cast<uint8_t>(getb32(c))}});
        }
    destroy_bitmap(picture);
    return pixels;
}

TEST_F(ShippedMapsE2E, GameShowsWhatTheMapToolDraws) {
    const std::string dir = make_temp_dir("plm-shipped-e2e-");
    ASSERT_FALSE(dir.empty());
    const std::vector<ExpectedPixel> expected = rendered_start_view(dir);
    remove_tree(dir);
    ASSERT_GE(expected.size(), 1000u) << "the overlay leaves too little of the view open";
    game_ = start({RUN_DIR + "/PLMdata.dat", RUN_DIR + "/PLMglobl.dat", VILLAGE}, {"--map", "village.map"});
    window_ = find_game_window(display(), 10000);
    ASSERT_FALSE(window_.empty()) << game_->output();
    LiveScreen live(xvfb_->framebuffer_path());
    ASSERT_EQ(pass_start_menu(display(), live, game_->process(), "Tester"), "") << game_->output();
    // The overlay turns from up to down in the first frames, then the
    // picture stays: wait until it matches or 15 s have passed.
    size_t best = 0, mismatched_at = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end && running()) {
        Screenshot s = take_screenshot(display());
        if (s.valid()) {
            size_t n = 0, first_bad = expected.size();
            for (size_t i = 0; i < expected.size(); i++) {
                if (near(s.at(expected[i].x, expected[i].y), expected[i].colour)) n++;
                else if (first_bad == expected.size()) first_bad = i;
            }
            if (n > best) {
                best = n;
                mismatched_at = first_bad;
            }
        }
        if (best == expected.size()) break;
        sleep_ms(200);
    }
    EXPECT_EQ(best, expected.size()) << "first differing pixel: ("
                                     << (mismatched_at < expected.size() ? expected[mismatched_at].x : -1) << ", "
                                     << (mismatched_at < expected.size() ? expected[mismatched_at].y : -1)
                                     << "); output: " << game_->output();
    EXPECT_TRUE(running());
}

}  // namespace
