// The title picture: a bright landscape of sky, clouds and rolling hills
// with the game's name, drawn large from a pixel map, across the sky.
#include "tools/art/art_ops.h"

#include "tools/art/colour.h"
#include "tools/art/noise.h"
#include "tools/art/shapes.h"

#include <cmath>
#include <memory>

namespace {

// A colour ramp of `steps` tones dithered between them: flat bands with
// soft edges, as pixel art draws gradients.
Rgb banded(Rgb a, Rgb b, float t, int steps, int x, int y) {
    // The dither moves v by up to half a tone before it is rounded. With 9 steps and t = 0.3, t *
    // 8 is 2.4, so pixels with a threshold below 0.6 take tone 2 and the others tone 3. There must
    // be at least 2 steps, since steps - 1 is a divisor below.
    float v = t * (steps - 1) + (dither_threshold(x, y) - 0.5f);
    float k = std::floor(v + 0.5f);
    if (k < 0)
        k = 0;
    if (k > steps - 1)
        k = static_cast<float>(steps - 1);
    return rgb_mix(a, b, k / (steps - 1));
}

// Height of a hill ridge at column x: base plus gentle waves.
float ridge(float x, float base, float amplitude, uint32_t seed) {
    // Rows count downwards, so subtracting the waves lifts the ridge above base. The two weights
    // add up to 1, which makes amplitude the full height for noise of 1. The same base, amplitude
    // and seed give the same ridge again, and that is how trees and cottage find the ground.
    return base - amplitude * (smooth_noise(x, 0, 160, 1280, seed) * 0.7f + smooth_noise(x, 0, 40, 1280, seed + 1) * 0.3f);
}

void draw_sky(ArtContext& ctx, Canvas& c, int horizon) {
    Rgb top = art_colour(ctx, "sky_top"), low = art_colour(ctx, "sky_low");
    for (int y = 0; y < horizon && y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            canvas_put(c, x, y, banded(top, low, y / static_cast<float>(horizon), 9, x, y));
    // The two middle tones are the same colour, so a cloud shows three tones instead of four.
    Tones cloud = {{art_colour(ctx, "cloud_dark"), art_colour(ctx, "cloud"), art_colour(ctx, "cloud"),
                    art_colour(ctx, "cloud_light")}};
    // Centre x, centre y and radius. The radius is stretched sideways and flattened below: 26
    // becomes 39 by 20.8. Neighbouring puffs overlap to form one cloud.
    const float puffs[][3] = {{90, 230, 26},  {125, 220, 34}, {165, 232, 24}, {455, 250, 22},
                              {490, 238, 30}, {530, 250, 20}, {300, 275, 16}, {330, 270, 20}};
    int k = 0;
    for (const auto& p : puffs)
        lit_blob(c, p[0], p[1], p[2] * 1.5f, p[2] * 0.8f, cloud, 0.1f, 500 + k++);
}

// One band of hills from its ridge down to the bottom: a lit rim along the
// ridge, slopes rising to the right lit from the left, darker lower down.
void draw_hills(Canvas& c, float base, float amplitude, uint32_t seed, Rgb light, Rgb shade) {
    Rgb rim = rgb_mix(light, Rgb{255, 255, 230}, 0.3f);
    for (int x = 0; x < c.w; x++) {
        float top = ridge(x, base, amplitude, seed);
        // Positive where the ground falls to the right, because a larger y is lower on the screen.
        float slope = ridge(x + 6, base, amplitude, seed) - ridge(x - 6, base, amplitude, seed);
        // Starting at the truncated height makes the first depth zero or slightly negative, so the
        // rim is two or three rows thick.
        for (int y = static_cast<int>(top); y < c.h; y++) {
            float depth = y - top;
            if (depth < 2) {
                canvas_put(c, x, y, rim);
                continue;
            }
            // The depth part runs from 0.2 at the ridge to 0.75 from 90 pixels down. The slope
            // adds or takes at most 0.2, so t stays between 0 and 0.95. A fall of 4 pixels over
            // the 12 columns adds 0.12 and darkens the hill.
            float t = std::fmin(1.0f, depth / 90.0f) * 0.55f + 0.2f + std::fmax(-0.2f, std::fmin(0.2f, slope * 0.03f));
            canvas_put(c, x, y, banded(light, shade, t, 4, x, y));
        }
    }
}

// Base, amplitude and seed must be those given to draw_hills for the band the trees stand on, or
// they will float above it or sink into it.
void draw_trees(ArtContext& ctx, Canvas& c, float base, float amplitude, uint32_t seed) {
    Tones leaves = {{art_colour(ctx, "leaf_deep"), art_colour(ctx, "leaf_dark"), art_colour(ctx, "leaf"),
                     art_colour(ctx, "leaf_light")}};
    Rgb trunk = art_colour(ctx, "bark_dark");
    Rgb shadow = art_colour(ctx, "hill_mid_shade");
    for (int k = 0; k < 12; k++) {
        float x = 20 + k * 54 + hash_unit(k, 0, seed) * 30;
        if (x > 420 && x < 520)
            continue;  // room for the cottage
        float size = 9 + hash_unit(k, 1, seed) * 7;
        float ground = ridge(x, base, amplitude, seed) + 4 + hash_unit(k, 2, seed) * 14;
        dither_ellipse(c, x + 3, ground, size * 0.9f, size * 0.3f, shadow);
        // The trunk is one size tall and the crown, drawn over it, ends half a size above the
        // ground, so about the lower half of the trunk shows.
        canvas_fill_rect(c, static_cast<int>(x) - 2, static_cast<int>(ground - size), 4, static_cast<int>(size), trunk);
        lit_blob(c, x, ground - size * 1.6f, size, size * 1.1f, leaves, 0.4f, 600 + k);
    }
}

// A small cottage on the hillside, to say what the game is about.
void draw_cottage(ArtContext& ctx, Canvas& c, int x, int ground) {
    Rgb wall = art_colour(ctx, "frame"), wall_shade = art_colour(ctx, "siding_hi");
    Rgb roof = art_colour(ctx, "roof"), roof_dark = art_colour(ctx, "roof_dark"), roof_light = art_colour(ctx, "roof_light");
    Rgb outline = art_colour(ctx, "outline");
    canvas_fill_rect(c, x - 1, ground - 23, 38, 24, outline);
    // One pixel smaller than the rectangle before it on each side, which leaves that much outline
    // around the wall.
    canvas_fill_rect(c, x, ground - 22, 36, 22, wall);
    canvas_fill_rect(c, x + 26, ground - 22, 10, 22, wall_shade);
    canvas_fill_rect(c, x + 6, ground - 14, 8, 14, art_colour(ctx, "door"));
    canvas_fill_rect(c, x + 20, ground - 16, 8, 7, art_colour(ctx, "glass"));
    canvas_fill_rect(c, x + 20, ground - 16, 8, 2, art_colour(ctx, "glass_dark"));
    for (int j = 0; j < 20; j++) {
        // Integer steps widen the roof from 4 to 26 pixels either side of its middle. The wall
        // reaches only 18, so the eaves overhang it by 8.
        int half = 4 + j * 6 / 5;
        int cx = x + 18;
        int y = ground - 42 + j;
        canvas_fill_rect(c, cx - half - 1, y, 2 * half + 2, 1, outline);
        for (int i = cx - half; i < cx + half; i++)
            canvas_put(c, i, y, i < cx - half + 3 ? roof_light : (j % 4 == 3 ? roof_dark : roof));
    }
    canvas_fill_rect(c, x + 25, ground - 44, 5, 8, art_colour(ctx, "stone"));  // chimney
    canvas_fill_rect(c, x + 25, ground - 44, 5, 1, outline);
}

// A footpath winding from the bottom edge up to the cottage, narrowing with distance.
void draw_path(ArtContext& ctx, Canvas& c, int top, int cottage_x) {
    Rgb dirt = art_colour(ctx, "dirt_light"), dirt_dark = art_colour(ctx, "dirt");
    for (int y = top; y < c.h; y++) {
        float t = (y - top) / static_cast<float>(c.h - top);
        // At t = 0 this is the middle of the door, cottage_x + 10. Squaring t keeps the path near
        // the cottage at first and then swings it towards x 310 at the bottom, with the sine
        // adding the bends.
        float centre = cottage_x + 10 + (300 - cottage_x) * t * t + 30 * std::sin(t * 5.0f);
        float half = 2 + 26 * t;
        for (int x = static_cast<int>(centre - half); x <= static_cast<int>(centre + half); x++) {
            float edge = std::fabs(x - centre) / half;
            canvas_put(c, x, y, edge > 0.75f || dither_threshold(x, y) < 0.2f ? dirt_dark : dirt);
        }
    }
}

// The canvas must be taller than top, since c.h - top is used as a divisor.
void draw_meadow(ArtContext& ctx, Canvas& c, int top) {
    Rgb blade[3] = {art_colour(ctx, "grass_dark"), art_colour(ctx, "grass"), art_colour(ctx, "grass_tip")};
    Rgb petals[3] = {art_colour(ctx, "petal_red"), art_colour(ctx, "petal_yellow"), art_colour(ctx, "petal_white")};
    for (int k = 0; k < 900; k++) {
        int x = static_cast<int>(hash_point(k, 1, 77) % c.w);
        int y = top + static_cast<int>(hash_point(k, 2, 77) % (c.h - top));
        // Blades grow longer towards the viewer: 3 pixels at top, 8 pixels 60 rows further down.
        int len = 3 + (y - top) / 12;
        for (int i = 0; i < len; i++)
            canvas_put(c, x + (i > len / 2 ? 1 : 0), y - i, blade[i == len - 1 ? 2 : i < 2 ? 0 : 1]);
        // Every ninth blade carries a flower, a block of two by two pixels just above its tip.
        if (k % 9 == 0) {
            Rgb p = petals[k % 3];
            canvas_put(c, x, y - len, p);
            canvas_put(c, x + 1, y - len, p);
            canvas_put(c, x, y - len - 1, p);
            canvas_put(c, x + 1, y - len - 1, art_colour(ctx, "flower_centre"));
        }
    }
}

// The name: every pixel of the map becomes a scale x scale block, filled
// with a warm gradient, lit along the top of each stroke, outlined and
// given a shadow.
void draw_name(ArtContext& ctx, Canvas& c, const PixelMap& map, int scale, int top) {
    int w = map.w * scale, h = map.h * scale;
    int left = (c.w - w) / 2;
    Canvas glyphs = canvas_make(w + 2, h + 2, MASK_RGB);
    // Drawn at one canvas pixel per map pixel; the enlarging happens in solid, which divides by
    // scale.
    pixel_map_draw(glyphs, map, 0, 0, false);
    auto solid = [&](int x, int y) {
        // This test has to come before the division. Integer division rounds towards zero, so x =
        // -1 would otherwise read column 0 and smear the letters outwards.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        return !(canvas_get(glyphs, x / scale, y / scale) == MASK_RGB);
    };
    Rgb fill_top = art_colour(ctx, "title_light"), fill_bottom = art_colour(ctx, "title_dark");
    Rgb rim = art_colour(ctx, "title_rim"), shine = art_colour(ctx, "title_shine"), shadow = art_colour(ctx, "title_shadow");
    const int border = 4, drop = 7;
    // The range leaves room for the rim and the shadow. The furthest shadow pixel is the last row
    // or column of the name, plus the drop of 7 and the border of 4, which is h + 10 or w + 10.
    for (int y = -border - 1; y < h + border + drop; y++)
        for (int x = -border - 1; x < w + border + drop; x++) {
            int sx = left + x, sy = top + y;
            if (solid(x, y)) {
                float t = y / static_cast<float>(h);
                Rgb p = banded(fill_top, fill_bottom, t, 6, sx, sy);
                // Within two pixels of a top or left edge the stroke shines; within three of a
                // bottom or right edge it darkens. The shine is tested first and wins where both
                // apply.
                if (!solid(x, y - 2) || !solid(x - 2, y))
                    p = shine;
                else if (!solid(x, y + 3) || !solid(x + 3, y))
                    p = rgb_mix(p, rim, 0.45f);
                canvas_put(c, sx, sy, p);
                continue;
            }
            bool near = false;
            // Looks for a letter pixel within a disc. The extra 1 lets in offsets such as (4, 1),
            // so the disc has no single-pixel tips.
            for (int j = -border; j <= border && !near; j++)
                for (int i = -border; i <= border && !near; i++)
                    near = i * i + j * j <= border * border + 1 && solid(x + i, y + j);
            if (near) {
                canvas_put(c, sx, sy, rim);
                continue;
            }
            // The shadow is the rimmed shape again, moved 7 pixels right and down. Filling every
            // other pixel lets the landscape show through.
            bool in_shadow = false;
            for (int j = -border; j <= border && !in_shadow; j++)
                for (int i = -border; i <= border && !in_shadow; i++)
                    in_shadow = i * i + j * j <= border * border + 1 && solid(x - drop + i, y - drop + j);
            if (in_shadow && ((sx + sy) & 1) == 0)
                canvas_put(c, sx, sy, shadow);
        }
}

}  // namespace

// title MAP SCALE TOP: the landscape, with pixel map MAP drawn SCALE times
// larger, centred, its top at TOP.
void op_title(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    auto map = std::make_unique<PixelMap>();
    // The map is loaded before anything is drawn, so a failure leaves the canvas as it was.
    if (!art_pixel_map(ctx, step_word(step, 0), *map))
        return;
    int scale = step_int(ctx, step, 1, 5, 1, 16);
    int top = step_int(ctx, step, 2, 60, 0, CANVAS_MAX_H);
    // Painted from back to front, each layer covering the one before. The sky runs to row 330,
    // past the far hills' base of 320, so that no gap opens between them.
    draw_sky(ctx, c, 330);
    draw_hills(c, 320, 50, 11, art_colour(ctx, "hill_far"), art_colour(ctx, "hill_far_shade"));
    draw_hills(c, 370, 45, 12, art_colour(ctx, "hill_mid"), art_colour(ctx, "hill_mid_shade"));
    draw_trees(ctx, c, 370, 45, 12);
    const int cottage_x = 450;
    // Takes the ridge at the middle of the 36-pixel wall and sets the cottage 16 pixels below it,
    // on the slope of the middle hills. The numbers must match their draw_hills call.
    const int cottage_ground = static_cast<int>(ridge(cottage_x + 18, 370, 45, 12)) + 16;
    // The path goes before the cottage, whose outline then covers its first row.
    draw_path(ctx, c, cottage_ground, cottage_x);
    draw_cottage(ctx, c, cottage_x, cottage_ground);
    draw_meadow(ctx, c, 420);
    draw_name(ctx, c, *map, scale, top);
}
