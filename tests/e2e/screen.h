// Reading what the X server shows: screenshots taken with ImageMagick's
// import, and live pixel samples from Xvfb's memory-mapped screen.
#pragma once

#include "tests/e2e/fixture_colours.h"

#include <cstddef>
#include <string>
#include <vector>

// Whether two colours differ by at most `tolerance` in every channel
// (15- and 16-bit colours come back a few units off).
bool near(Rgb a, Rgb b, int tolerance = 12);

struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes per pixel, row by row
    bool valid() const { return width > 0; }
    // The colour at (x, y); black outside the picture.
    Rgb at(int x, int y) const;
};

// The 640 x 480 area at the top-left of the root window, where the game's
// window sits without a window manager.
Screenshot take_screenshot(const std::string& display);

// A live view of an Xvfb screen file (XWD format, 32 bits per pixel).
class LiveScreen {
public:
    explicit LiveScreen(const std::string& path);
    ~LiveScreen();
    LiveScreen(const LiveScreen&) = delete;
    LiveScreen& operator=(const LiveScreen&) = delete;

    bool valid() const { return base_ != nullptr; }
    Rgb at(int x, int y) const;

private:
    void* map_ = nullptr;
    size_t size_ = 0;
    const unsigned char* base_ = nullptr;
    int width_ = 0, height_ = 0, bytes_per_line_ = 0;
};
