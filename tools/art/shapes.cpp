// Lit blobs, ellipses, lines, half-tone shadows and outlines.
#include "tools/art/shapes.h"

#include "tools/art/noise.h"

#include <cmath>
#include <cstdlib>

namespace {

// Calls visit(x, y, nx, ny) for every pixel whose centre lies inside the
// ellipse; (nx, ny) is the centre's position relative to the radii.
template <typename Visit>
void each_ellipse_pixel(float cx, float cy, float rx, float ry, Visit visit) {
    // The radii are divisors below, so an ellipse without area is dropped here.
    if (rx <= 0 || ry <= 0)
        return;
    // The extra pixel on each side makes up for the cast, which cuts toward zero; the test on the
    // centre then decides which pixels count.
    for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); y++)
        for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); x++) {
            float nx = (x + 0.5f - cx) / rx;
            float ny = (y + 0.5f - cy) / ry;
            if (nx * nx + ny * ny <= 1.0f)
                visit(x, y, nx, ny);
        }
}

bool is_shape(const Canvas& c, int x, int y) {
    return !(canvas_get(c, x, y) == MASK_RGB);
}

}  // namespace

void lit_blob(Canvas& c, float cx, float cy, float rx, float ry, const Tones& tones, float grain, uint32_t seed) {
    each_ellipse_pixel(cx, cy, rx, ry, [&](int x, int y, float nx, float ny) {
        // Height of a unit sphere above this point, which makes (nx, ny, nz) its surface normal.
        // The fmax keeps a rounding error at the rim from reaching the square root as a negative
        // number.
        float nz = std::sqrt(std::fmax(0.0f, 1.0f - nx * nx - ny * ny));
        // Light from the top left, a little toward the viewer.
        float light = (-0.55f * nx - 0.65f * ny + 0.55f * nz) * 0.62f + 0.42f;
        // A grain of 0 cancels this term, leaving only the shading and the dither.
        light += (hash_unit(x, y, seed) - 0.5f) * grain;
        light += (dither_threshold(x, y) - 0.5f) * 0.22f;
        // Before grain and dither, the centre has light 0.55 * 0.62 + 0.42 = 0.761 and gets tone
        // 2; the upper left rim reaches about 0.95 and gets tone 3.
        int tone = light < 0.28f ? 0 : light < 0.52f ? 1 : light < 0.78f ? 2 : 3;
        canvas_put(c, x, y, tones.t[tone]);
    });
}

void fill_ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour) {
    each_ellipse_pixel(cx, cy, rx, ry, [&](int x, int y, float, float) { canvas_put(c, x, y, colour); });
}

void dither_ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour) {
    each_ellipse_pixel(cx, cy, rx, ry, [&](int x, int y, float, float) {
        // The pattern follows canvas coordinates, not the ellipse, so overlapping shadows hit the
        // same pixels and do not fill each other's gaps.
        if (((x + y) & 1) == 0)
            canvas_put(c, x, y, colour);
    });
}

void draw_line(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, with dy kept negative. From (0, 0) to (3, 1) it starts at 2 and the
    // line visits (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dx + dy;
    // Limits the work for distant end points; a line needing more steps stops short.
    for (int guard = 0; guard < 4 * (CANVAS_MAX_W + CANVAS_MAX_H); guard++) {
        canvas_put(c, x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            return;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void outline_inside(Canvas& c, Rgb colour, bool edge_counts) {
    // Neighbours are read from an untouched copy, so outlining with the mask colour cannot eat
    // further into the shape.
    Canvas before = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (!is_shape(before, x, y))
                continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; k++) {
                bool outside = !canvas_inside(before, nx[k], ny[k]);
                if ((outside && edge_counts) || (!outside && !is_shape(before, nx[k], ny[k]))) {
                    canvas_put(c, x, y, colour);
                    break;
                }
            }
        }
}

void outline_outside(Canvas& c, Rgb colour) {
    // The copy is essential: painted pixels would count as shape in place, and the outline would
    // spread right and down.
    Canvas before = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (is_shape(before, x, y))
                continue;
            if (is_shape(before, x - 1, y) || is_shape(before, x + 1, y) || is_shape(before, x, y - 1) ||
                is_shape(before, x, y + 1))
                canvas_put(c, x, y, colour);
        }
}
