// The game with the project's own datafiles: past the start menu over the
// real title it reaches the frame loop and shows the standing player at
// (304, 176) wherever the facing overlay leaves the view open. Expected
// pixels come from the same datafile, loaded here.
#include "tests/data/loaded_datafile.h"
#include "tests/e2e/game_session.h"
#include "tests/e2e/screen.h"
#include "tests/e2e/start_menu_driver.h"
#include "tests/e2e/x_input.h"
#include "tests/e2e/xvfb_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int STAND = 2, OVERLAY_DOWN = 15;  // walking down is the start direction

struct ExpectedPixel {
    int x, y;
    Rgb colour;
};

// Player pixels that the down-facing overlay leaves uncovered.
std::vector<ExpectedPixel> visible_player_pixels() {
    std::vector<ExpectedPixel> pixels;
    LoadedDatafile globals("PLMglobl.dat", 16);
    if (globals.data == nullptr || globals.count() <= OVERLAY_DOWN)
        return pixels;
    BITMAP* frame = globals.bitmap(STAND);
    BITMAP* overlay = globals.bitmap(OVERLAY_DOWN);
    const int mask = bitmap_mask_color(frame);
    for (int y = 0; y < frame->h; y++)
        for (int x = 0; x < frame->w; x++) {
            const int c = getpixel(frame, x, y);
            if (c == mask || getpixel(overlay, 304 + x, 176 + y) != mask)
                continue;
            pixels.push_back({304 + x, 176 + y,
                              Rgb{static_cast<uint8_t>(getr16(c)), static_cast<uint8_t>(getg16(c)),
                                  static_cast<uint8_t>(getb16(c))}});
        }
    return pixels;
}

int matching(const Screenshot& s, const std::vector<ExpectedPixel>& pixels) {
    int n = 0;
    for (const ExpectedPixel& p : pixels)
        n += near(s.at(p.x, p.y), p.colour);
    return n;
}

TEST(RealDataE2E, StandingPlayerShowsThroughTheOverlay) {
    std::string missing;
    if (!x_tools_available(&missing))
        GTEST_SKIP() << missing << " is not installed; the end-to-end tests need Xvfb, xdotool and import";
    const std::vector<ExpectedPixel> expected = visible_player_pixels();
    ASSERT_GE(expected.size(), 20u) << "the down-facing overlay leaves too little of the standing player visible";

    XvfbSession xvfb;
    ASSERT_TRUE(xvfb.ready());
    const std::string run = PLM_RUN_DIR;
    GameSession game(PLM_GAME_BINARY, {run + "/PLMdata.dat", run + "/PLMglobl.dat"}, xvfb.display());
    ASSERT_TRUE(game.started());
    ASSERT_NE(find_game_window(xvfb.display(), 10000), "") << "output: " << game.output();
    LiveScreen live(xvfb.framebuffer_path());
    ASSERT_EQ(pass_start_menu(xvfb.display(), live, game.process(), "Tester"), "") << "output: " << game.output();

    // The overlay needs six frames to turn from up to down after the fades.
    int best = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end && game.process().running()) {
        Screenshot s = take_screenshot(xvfb.display());
        best = std::max(best, s.valid() ? matching(s, expected) : 0);
        if (best * 10 >= static_cast<int>(expected.size()) * 9)
            break;
        sleep_ms(200);
    }
    EXPECT_GE(best * 10, static_cast<int>(expected.size()) * 9)
        << best << " of " << expected.size() << " player pixels seen; output: " << game.output();
    EXPECT_TRUE(game.process().running()) << "output: " << game.output();
}

}  // namespace
