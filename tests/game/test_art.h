// In-memory datafile tables with distinctive test pictures, installed as the
// program's tile set and global data, and a memory back buffer.
#pragma once

#include "game/program.h"
#include "tests/support/headless.h"

#include <vector>

// Tile n (1 to TEST_TILE_COUNT - 1) is a solid, distinct colour; tile 0 is
// a dark grey.
constexpr int TEST_TILE_COUNT = 75;

int tile_colour(int n);
// Player frames (global items 2 to 7): left half one colour, right half
// another, so a mirrored drawing is told apart.
int frame_left_colour(int item);
int frame_right_colour(int item);
// Overlays (items 9 to 20): mask colour everywhere except a 10 x 10 square
// at overlay_marker_x(item), 470.
int overlay_marker_x(int item);
int overlay_colour();
int console_back_colour();
int title_colour();

class TestArt {
public:
    // Builds the tables and sets tileset_data, global_data and back_buffer
    // (cleared to 0). `extra_non_bitmap` appends one DAT_DATA item to the
    // tile set at index TEST_TILE_COUNT.
    explicit TestArt(bool extra_non_bitmap = false);
    ~TestArt();
    TestArt(const TestArt&) = delete;
    TestArt& operator=(const TestArt&) = delete;

private:
    BITMAP* keep(BITMAP* bitmap);
    std::vector<BITMAP*> owned_;
    std::vector<DATAFILE> tiles_;
    std::vector<DATAFILE> globals_;
    char data_bytes_[4] = {};
};

// Colour of a back buffer pixel, -1 outside it.
int pixel(int x, int y);
