// Pictures with alpha and their scaling.
#include "tools/art/rgba_picture.h"

#include <cstddef>

namespace {

// Builds pictures with alpha, either filled or taken from a canvas, and scales them. Every new
// picture passes through this size check in rgba_make, and a refused size comes back as 0 x 0.
// Scaling picks one of two paths for the whole picture: repeated pixels, or an average built from
// covered, which finds the source range, and overlap, which gives the weights.
bool size_fits(int w, int h) {
    return w >= 1 && h >= 1 && w <= CANVAS_MAX_W && h <= CANVAS_MAX_H;
}

// Positions are counted in units of 1 / (src_n * dst_n) of the whole row:
// source pixel s spans [s * dst_n, (s + 1) * dst_n), destination pixel d
// spans [d * src_n, (d + 1) * src_n).
struct Span {
    int first = 0;
    int last = 0;
};

// The first and last source pixel that destination pixel d overlaps.
Span covered(int d, int src_n, int dst_n) {
    // Whole-number units keep the shares exact. Scaling 5 pixels to 2, destination 0 spans [0, 5)
    // and touches sources 0 to 2, with overlaps 2, 2 and 1. The end is exclusive, hence the end -
    // 1 below.
    const long start = static_cast<long>(d) * src_n;
    const long end = static_cast<long>(d + 1) * src_n;
    return {static_cast<int>(start / dst_n), static_cast<int>((end - 1) / dst_n)};
}

// How much of destination pixel d source pixel s covers.
long overlap(int s, int d, int src_n, int dst_n) {
    const long start = static_cast<long>(d) * src_n;
    const long end = static_cast<long>(d + 1) * src_n;
    const long s_start = static_cast<long>(s) * dst_n;
    const long s_end = s_start + dst_n;
    const long lo = s_start > start ? s_start : start;
    const long hi = s_end < end ? s_end : end;
    return hi > lo ? hi - lo : 0;
}

uint8_t rounded(double v) {
    if (v <= 0.0)
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<uint8_t>(v + 0.5);
}

Rgba average_area(const RgbaPicture& src, int dx, int dy, int w, int h) {
    const Span xs = covered(dx, src.w, w);
    const Span ys = covered(dy, src.h, h);
    double r = 0, g = 0, b = 0, a = 0, area = 0;
    for (int sy = ys.first; sy <= ys.last; sy++) {
        const long wy = overlap(sy, dy, src.h, h);
        for (int sx = xs.first; sx <= xs.last; sx++) {
            const double weight = static_cast<double>(wy) * overlap(sx, dx, src.w, w);
            const Rgba p = rgba_get(src, sx, sy);
            const double wa = weight * p.a;  // colour counts by how opaque it is
            r += wa * p.r;
            g += wa * p.g;
            b += wa * p.b;
            a += wa;
            area += weight;
        }
    }
    // With no opacity at all there is no colour to average, and dividing by a would fail, so the
    // result is fully transparent.
    if (a <= 0.0 || area <= 0.0)
        return {};
    // Colour is divided by the alpha-weighted sum but alpha by the plain area. Opaque red and a
    // transparent pixel in equal parts give red 255 with alpha 128, not a darkened red.
    return {rounded(r / a), rounded(g / a), rounded(b / a), rounded(a / area)};
}

}  // namespace

RgbaPicture rgba_make(int w, int h, Rgba fill) {
    RgbaPicture p;
    if (!size_fits(w, h))
        return p;
    p.w = w;
    p.h = h;
    p.px.assign(static_cast<std::size_t>(w) * h, fill);
    return p;
}

Rgba rgba_get(const RgbaPicture& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.w || y >= p.h)
        return {};
    return p.px[static_cast<std::size_t>(y) * p.w + x];
}

RgbaPicture rgba_from_canvas(const Canvas& c) {
    RgbaPicture p = rgba_make(c.w, c.h, {});
    // The loops use the size of p, not of c, so nothing is written when rgba_make refused the
    // canvas size.
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const Rgb v = canvas_get(c, x, y);
            if (!(v == MASK_RGB))
                p.px[static_cast<std::size_t>(y) * p.w + x] = {v.r, v.g, v.b, 255};
        }
    return p;
}

RgbaPicture rgba_scale(const RgbaPicture& src, int w, int h) {
    if (src.w < 1 || src.h < 1 || !size_fits(w, h))
        return {};
    RgbaPicture out = rgba_make(w, h, {});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgba v;
            // Both sides must be at least as large to repeat pixels; if either shrinks, both axes
            // are averaged. Going from 2 to 4 wide, columns 0 to 3 read source 0, 0, 1, 1.
            if (w >= src.w && h >= src.h)
                v = rgba_get(src, static_cast<int>(static_cast<long>(x) * src.w / w),
                             static_cast<int>(static_cast<long>(y) * src.h / h));
            else
                v = average_area(src, x, y, w, h);
            out.px[static_cast<std::size_t>(y) * w + x] = v;
        }
    return out;
}
