// Pictures of the interface: the editor's picture buttons, the editor
// marker, the console background and the dialog backdrop.
#include "tools/art/art_ops.h"

#include "tools/art/colour.h"
#include "tools/art/noise.h"
#include "tools/art/shapes.h"

#include <cmath>
#include <string_view>

namespace {

// True outside a rectangle with corners rounded by `r`.
bool outside_rounded(int x, int y, int w, int h, int r) {
    int cx = x < r ? r : x >= w - r ? w - r - 1 : x;
    int cy = y < r ? r : y >= h - r ? h - r - 1 : y;
    float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy > r * r + 0.5f;
}

}  // namespace

// button lower|raise: a bevelled stone button with a minus or a plus.
void op_button(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    std::string_view kind = step_word(step, 0);
    if (kind != "lower" && kind != "raise") {
        art_fail(ctx, "button: kind must be lower or raise");
        return;
    }
    Rgb outline = art_colour(ctx, "outline");
    Rgb face_top = art_colour(ctx, "button_light"), face_bottom = art_colour(ctx, "button");
    Rgb bevel_light = art_colour(ctx, "button_hi"), bevel_dark = art_colour(ctx, "button_dark");
    Rgb symbol = art_colour(ctx, "button_symbol"), symbol_shadow = art_colour(ctx, "button_dark");
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (outside_rounded(x, y, c.w, c.h, 4))
                continue;
            bool edge = outside_rounded(x - 1, y, c.w, c.h, 4) || outside_rounded(x + 1, y, c.w, c.h, 4) ||
                        outside_rounded(x, y - 1, c.w, c.h, 4) || outside_rounded(x, y + 1, c.w, c.h, 4);
            Rgb p;
            if (edge)
                p = outline;
            else if (x <= 2 || y <= 2)
                p = bevel_light;
            else if (x >= c.w - 3 || y >= c.h - 3)
                p = bevel_dark;
            else {
                float t = y / static_cast<float>(c.h) + (dither_threshold(x, y) - 0.5f) * 0.25f;
                p = t < 0.5f ? face_top : face_bottom;
            }
            canvas_put(c, x, y, p);
        }
    // The symbol, with a shadow one pixel down and right.
    for (int pass = 0; pass < 2; pass++) {
        int o = pass == 0 ? 1 : 0;
        Rgb colour = pass == 0 ? symbol_shadow : symbol;
        canvas_fill_rect(c, 8 + o, 14 + o, 16, 4, colour);
        if (kind == "raise")
            canvas_fill_rect(c, 14 + o, 8 + o, 4, 16, colour);
    }
}

// marker: corner brackets and a small cross-hair, mask elsewhere.
void op_marker(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Rgb bright = art_colour(ctx, "marker"), dark = art_colour(ctx, "outline");
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    const int corner[4][2] = {{1, 1}, {c.w - 2, 1}, {1, c.h - 2}, {c.w - 2, c.h - 2}};
    for (const auto& k : corner) {
        int sx = k[0] < c.w / 2 ? 1 : -1, sy = k[1] < c.h / 2 ? 1 : -1;
        for (int i = 0; i < 8; i++) {
            canvas_put(shape, k[0] + sx * i, k[1], bright);
            canvas_put(shape, k[0] + sx * i, k[1] + sy, bright);
            canvas_put(shape, k[0], k[1] + sy * i, bright);
            canvas_put(shape, k[0] + sx, k[1] + sy * i, bright);
        }
    }
    for (int i = -4; i <= 4; i++) {
        if (i >= -1 && i <= 1)
            continue;  // leave the centre open
        canvas_put(shape, 16 + i, 16, bright);
        canvas_put(shape, 16, 16 + i, bright);
    }
    outline_outside(shape, dark);
    canvas_blit_masked(c, shape, 0, 0);
}

// console: a dark glass panel with a light rim, rounded at the bottom;
// the console's lines of green text are written over it.
void op_console(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Rgb top = art_colour(ctx, "console_top"), bottom = art_colour(ctx, "console_bottom");
    Rgb rim = art_colour(ctx, "console_rim"), rim_dark = art_colour(ctx, "console_rim_dark");
    Rgb line = art_colour(ctx, "console_line");
    const int r = 8;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            // Only the lower corners are rounded: the panel hangs from the top edge.
            bool round_zone = y >= c.h - r;
            if (round_zone && outside_rounded(x, y, c.w, c.h, r))
                continue;
            bool edge = x < 2 || x >= c.w - 2 || y >= c.h - 2 ||
                        (round_zone && (outside_rounded(x - 2, y, c.w, c.h, r) ||
                                        outside_rounded(x + 2, y, c.w, c.h, r) ||
                                        outside_rounded(x, y + 2, c.w, c.h, r)));
            Rgb p;
            if (edge)
                p = (x < 1 || x >= c.w - 1 || y >= c.h - 1) ? rim_dark : rim;
            else {
                float t = y / static_cast<float>(c.h) + (dither_threshold(x, y) - 0.5f) * 0.12f;
                p = rgb_mix(top, bottom, std::floor(t * 6.0f) / 5.0f);
                if (y % 10 == 1 && y > 12 && y < c.h - 8)
                    p = rgb_mix(p, line, 0.5f);  // faint rules between the text lines
            }
            canvas_put(c, x, y, p);
        }
}

// backdrop: the calm, dark picture behind dialogs; it is shown shrunk into
// every button and box, so it has no detail that would fight white text.
void op_backdrop(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Rgb top = art_colour(ctx, "backdrop_top"), bottom = art_colour(ctx, "backdrop_bottom");
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float t = y / static_cast<float>(c.h);
            // A soft glow in the upper middle, darker toward the corners.
            float dx = (x - c.w * 0.5f) / c.w, dy = (y - c.h * 0.3f) / c.h;
            float glow = 1.0f - std::fmin(1.0f, std::sqrt(dx * dx + dy * dy) * 1.6f);
            float v = t - glow * 0.35f + (smooth_noise(x, y, 64, 640, 7) - 0.5f) * 0.2f;
            v += (dither_threshold(x, y) - 0.5f) * 0.1f;
            canvas_put(c, x, y, rgb_mix(top, bottom, std::floor(std::fmin(std::fmax(v, 0.0f), 1.0f) * 16.0f) / 16.0f));
        }
}
