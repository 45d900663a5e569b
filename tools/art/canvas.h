// An RGB picture in memory with bounds-checked pixel access; the mask
// colour (magenta) marks the pixels where whatever lies beneath shows.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb MASK_RGB{255, 0, 255};

// Largest picture the builder makes: a whole 640 x 480 screen.
constexpr int CANVAS_MAX_W = 1024;
constexpr int CANVAS_MAX_H = 1024;

struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<Rgb> px;
};

// A w x h canvas filled with `fill`; sizes outside 1..CANVAS_MAX give 0 x 0.
Canvas canvas_make(int w, int h, Rgb fill);
bool canvas_inside(const Canvas& c, int x, int y);
// The pixel at (x, y), or the mask colour outside the canvas.
Rgb canvas_get(const Canvas& c, int x, int y);
// Writes inside the canvas only.
void canvas_put(Canvas& c, int x, int y, Rgb colour);
// Coordinates taken modulo the size, for seamless tile textures.
Rgb canvas_get_wrap(const Canvas& c, int x, int y);
void canvas_put_wrap(Canvas& c, int x, int y, Rgb colour);
void canvas_fill_rect(Canvas& c, int x, int y, int w, int h, Rgb colour);
// Copies every pixel of `src` that is not the mask colour.
void canvas_blit_masked(Canvas& dst, const Canvas& src, int dx, int dy);
// The part of `src` at (x, y), w x h; outside pixels become mask.
Canvas canvas_crop(const Canvas& src, int x, int y, int w, int h);
// Moves colours that 15- or 16-bit reduction would turn into the mask
// colour just far enough away, so only true mask pixels stay transparent.
void canvas_keep_off_mask(Canvas& c);
