// A picture with an alpha channel, as icons need, and its scaling: area
// averaging to make it smaller, whole pixels repeated to make it larger.
#pragma once

#include "tools/art/canvas.h"

#include <cstdint>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct RgbaPicture {
    int w = 0;
    int h = 0;
    std::vector<Rgba> px;  // row by row from the top, w * h pixels
};

// A w x h picture, all `fill`; sizes outside 1..CANVAS_MAX give 0 x 0.
RgbaPicture rgba_make(int w, int h, Rgba fill);
// The pixel at (x, y), or fully transparent outside the picture.
Rgba rgba_get(const RgbaPicture& p, int x, int y);
// The canvas with its mask colour turned fully transparent, every other
// pixel opaque.
RgbaPicture rgba_from_canvas(const Canvas& c);
// The picture scaled to w x h. Smaller: each new pixel is the average of the
// area it covers, weighted by alpha, so transparent pixels lend no colour.
// Larger or equal: nearest pixel, so pixel art keeps its hard edges.
// A size outside 1..CANVAS_MAX, or an empty source, gives 0 x 0.
RgbaPicture rgba_scale(const RgbaPicture& src, int w, int h);
