// What the end-to-end tests' own datafiles hold, shared by the picture
// writer and the tests that look for those pictures on the screen.
#pragma once

#include <cstdint>

struct Rgb {
    uint8_t r, g, b;
};

constexpr int FIXTURE_FRAME_STAND = 2;
constexpr int FIXTURE_CONSOLE_BACK = 8;
constexpr int FIXTURE_OVERLAY_FIRST = 9;
constexpr int FIXTURE_OVERLAY_LAST = 20;
constexpr int FIXTURE_TITLE = 21;

constexpr Rgb FIXTURE_MASK{255, 0, 255};
constexpr Rgb FIXTURE_STAND_COLOUR{255, 0, 0};
constexpr Rgb FIXTURE_WALK_COLOURS[4] = {{255, 128, 0}, {255, 255, 0}, {0, 255, 255}, {255, 128, 128}};
constexpr Rgb FIXTURE_CONSOLE_COLOUR{0, 0, 128};
constexpr int FIXTURE_CONSOLE_W = 320;
constexpr int FIXTURE_CONSOLE_H = 110;
constexpr Rgb FIXTURE_TITLE_COLOUR{0, 0, 255};
constexpr Rgb FIXTURE_GROUND_COLOUR{0, 160, 0};
constexpr Rgb FIXTURE_MARKER_COLOUR{255, 255, 255};
constexpr int FIXTURE_GROUND_MARKER = 4;  // side of the white square in tile 0
constexpr int FIXTURE_OVERLAY_MARKER_Y = 470;

// Overlay item k shows a white 10 x 10 square at this x, y 470.
constexpr int fixture_overlay_marker_x(int item) {
    return 10 + 20 * (item - FIXTURE_OVERLAY_FIRST);
}
