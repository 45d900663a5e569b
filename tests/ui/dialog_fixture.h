// Headless dialog tests: a memory target holding a plain "game picture",
// in-memory datafiles with a backdrop at item 22 and a few pictures, lent to
// the toolkit through its context, and the painters' colours.
#pragma once

#include "tests/support/headless.h"
#include "ui/dialog_context.h"
#include "ui/dialog_input.h"
#include "ui/dialog_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

constexpr int SCREEN_W_PX = 640;  // the target's size
constexpr int SCREEN_H_PX = 480;

// The fixture's pictures and their colours.
constexpr int GLOBAL_PICTURE = 5;    // 32 x 32 red in global_data, mask colour at (0, 0)
constexpr int TILESET_PICTURE = 3;   // 32 x 32 yellow in tileset_data
constexpr int TILESET_DATA_ITEM = 1; // an item of tileset_data that is no bitmap

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int pixel(int x, int y) const { return getpixel(back_buffer, x, y); }

    // The variables the toolkit's context names: tests may replace or clear
    // them, and the toolkit sees the change at once.
    BITMAP* back_buffer = nullptr;
    DATAFILE* global_data = nullptr;
    DATAFILE* tileset_data = nullptr;
    std::atomic<int> close_request{0};

    // Colours of the fixture and of the painters, at the test depth.
    int game = 0;      // the frozen game picture
    int backdrop = 0;  // the whole DIALOG_BACKDROP picture
    int red = 0, yellow = 0;
    int black = 0, white = 0, frame_grey = 0, dark = 0, middle = 0, light = 0;

private:
    DialogContext context{};
    BITMAP* backdrop_bitmap = nullptr;
    BITMAP* global_picture = nullptr;
    BITMAP* tileset_picture = nullptr;
    std::array<DATAFILE, DIALOG_BACKDROP + 2> global_table{};
    std::array<DATAFILE, TILESET_PICTURE + 2> tileset_table{};
};

// Counts the pixels of colour `colour` in the w x h area at (x, y).
int count_pixels(BITMAP* bmp, int x, int y, int w, int h, int colour);
