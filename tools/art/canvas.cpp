// Bounds-checked pixel access and the few whole-canvas operations.
#include "tools/art/canvas.h"

#include <cstddef>

Canvas canvas_make(int w, int h, Rgb fill) {
    Canvas c;
    // A refused size leaves the canvas at 0 x 0 with no pixels, so later reads give the mask
    // colour and writes do nothing.
    if (w < 1 || h < 1 || w > CANVAS_MAX_W || h > CANVAS_MAX_H)
        return c;
    c.w = w;
    c.h = h;
    c.px.assign(static_cast<std::size_t>(w) * h, fill);
    return c;
}

bool canvas_inside(const Canvas& c, int x, int y) {
    return x >= 0 && y >= 0 && x < c.w && y < c.h;
}

Rgb canvas_get(const Canvas& c, int x, int y) {
    if (!canvas_inside(c, x, y))
        return MASK_RGB;
    return c.px[static_cast<std::size_t>(y) * c.w + x];
}

void canvas_put(Canvas& c, int x, int y, Rgb colour) {
    if (canvas_inside(c, x, y))
        c.px[static_cast<std::size_t>(y) * c.w + x] = colour;
}

// The % operator keeps the sign of v: -1 % 32 is -1, which becomes 31. n must not be 0, hence the
// size tests in both callers.
static int wrap(int v, int n) {
    int m = v % n;
    return m < 0 ? m + n : m;
}

Rgb canvas_get_wrap(const Canvas& c, int x, int y) {
    if (c.w == 0 || c.h == 0)
        return MASK_RGB;
    return canvas_get(c, wrap(x, c.w), wrap(y, c.h));
}

void canvas_put_wrap(Canvas& c, int x, int y, Rgb colour) {
    if (c.w == 0 || c.h == 0)
        return;
    canvas_put(c, wrap(x, c.w), wrap(y, c.h), colour);
}

void canvas_fill_rect(Canvas& c, int x, int y, int w, int h, Rgb colour) {
    // Clipping is left to canvas_put, so the rectangle may overlap the edges; a width or height of
    // 0 or less draws nothing.
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            canvas_put(c, i, j, colour);
}

void canvas_blit_masked(Canvas& dst, const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            Rgb p = canvas_get(src, x, y);
            if (!(p == MASK_RGB))
                canvas_put(dst, dx + x, dy + y, p);
        }
}

Canvas canvas_crop(const Canvas& src, int x, int y, int w, int h) {
    Canvas out = canvas_make(w, h, MASK_RGB);
    // Loops over the size of `out`, not w and h, because canvas_make may have refused them and
    // returned 0 x 0.
    for (int j = 0; j < out.h; j++)
        for (int i = 0; i < out.w; i++)
            canvas_put(out, i, j, canvas_get(src, x + i, y + j));
    return out;
}

void canvas_keep_off_mask(Canvas& c) {
    // 15-bit keeps the top 5 bits of each channel, 16-bit 5, 6 and 5: a
    // colour with red and blue of 248 or more and green below 8 lands on
    // the mask colour in one of them.
    for (Rgb& p : c.px) {
        // True mask pixels must stay exactly as they are, or they would turn opaque.
        if (p == MASK_RGB)
            continue;
        // Green 8 is the smallest value that survives both reductions: 8 >> 3 is 1 and 8 >> 2 is
        // 2. So (250, 3, 252) becomes (250, 8, 252).
        if (p.r >= 248 && p.b >= 248 && p.g < 8)
            p.g = 8;
    }
}
