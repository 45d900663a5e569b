// Water tiles: open water, shores toward grass on one or two sides (outer
// and inner corners), lily pads and wooden bridges.
#include "tools/art/art_ops.h"

#include "tools/art/colour.h"
#include "tools/art/ground_texture.h"
#include "tools/art/noise.h"
#include "tools/art/shapes.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr float SHORE_BAND = 8.0f;    // land reaches this far in from its side
constexpr float CORNER_RADIUS = 10.0f;

// How far (x, y) lies inside the land, negative in the water.
float land_depth(float x, float y, bool n, bool e, bool s, bool w, bool inner) {
    int sides = n + e + s + w;
    if (sides == 1) {
        if (n)
            return SHORE_BAND - y;
        if (s)
            return y - (TILE_PX - SHORE_BAND);
        if (w)
            return SHORE_BAND - x;
        return x - (TILE_PX - SHORE_BAND);
    }
    // Corners are worked out as the north-west one, mirrored into place.
    float u = e ? TILE_PX - x : x;
    float v = s ? TILE_PX - y : y;
    if (inner) {
        float b = SHORE_BAND - CORNER_RADIUS;
        return CORNER_RADIUS - std::hypot(std::fmax(u - b, 0.0f), std::fmax(v - b, 0.0f));
    }
    float a = SHORE_BAND + CORNER_RADIUS;
    return std::hypot(std::fmax(a - u, 0.0f), std::fmax(a - v, 0.0f)) - CORNER_RADIUS;
}

}  // namespace

// water SEED: open water over the whole tile.
void op_water(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = static_cast<uint32_t>(step_int(ctx, step, 0, 3, 0, 1000000));
    canvas_blit_masked(c, water_texture(ctx, seed), 0, 0);
}

// shore SIDES SEED [inner]: water (texture SEED) everywhere but a strip of
// land along the named sides (n, e, s, w, or a corner such as "nw"); with
// "inner" only the corner between the two sides is land. The land shows
// what the canvas held before.
void op_shore(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    const char* sides = step_word(step, 0);
    bool n = std::strchr(sides, 'n'), e = std::strchr(sides, 'e');
    bool s = std::strchr(sides, 's'), w = std::strchr(sides, 'w');
    bool inner = std::string_view(step_word(step, 2)) == "inner";
    size_t len = std::strlen(sides);
    bool corner = len == 2 && (n != s) && (e != w);
    if (std::strspn(sides, "nesw") != len || !(len == 1 || corner) || (inner && !corner)) {
        art_fail(ctx, "shore: sides must be one of n e s w or a corner like nw (inner only for corners), got '%s'",
                 sides);
        return;
    }
    uint32_t seed = static_cast<uint32_t>(step_int(ctx, step, 1, 3, 0, 1000000));
    Canvas water = water_texture(ctx, seed);
    Rgb bank = art_colour(ctx, "bank");
    Rgb bank_dark = art_colour(ctx, "bank_dark");
    Rgb foam = art_colour(ctx, "foam");
    Rgb shallow = art_colour(ctx, "water_shallow");
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float d = land_depth(x + 0.5f, y + 0.5f, n, e, s, w, inner);
            d += (smooth_noise(x, y, 4, TILE_PX, 41) - 0.5f) * 3.0f;
            if (d > 2.2f)
                continue;
            Rgb p = d > 1.0f    ? bank
                    : d > 0.0f  ? bank_dark
                    : d > -1.2f ? foam
                    : d > -3.5f ? ((x + y) & 1 ? shallow : canvas_get(water, x, y))
                                : canvas_get(water, x, y);
            canvas_put(c, x, y, p);
        }
}

// lilies SEED: two or three lily pads, one in flower.
void op_lilies(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = static_cast<uint32_t>(step_int(ctx, step, 0, 1, 0, 1000000));
    Tones pad = {{art_colour(ctx, "leaf_deep"), art_colour(ctx, "leaf_dark"), art_colour(ctx, "leaf"),
                  art_colour(ctx, "leaf_light")}};
    Rgb water = art_colour(ctx, "water");
    Rgb petal = art_colour(ctx, "petal_pink");
    Rgb petal_light = art_colour(ctx, "petal_white");
    const float spots[3][3] = {{9, 10, 6}, {22, 20, 5}, {10, 25, 4}};
    for (int k = 0; k < 3; k++) {
        float cx = spots[k][0] + hash_unit(k, 0, seed) * 3, cy = spots[k][1] + hash_unit(k, 1, seed) * 3;
        float r = spots[k][2];
        lit_blob(c, cx, cy, r, r * 0.75f, pad, 0.2f, seed + k);
        // The notch of the pad, a wedge of water toward the centre.
        for (int i = 0; i < static_cast<int>(r); i++)
            canvas_put(c, static_cast<int>(cx) + i, static_cast<int>(cy) - i / 2, water);
    }
    int fx = static_cast<int>(spots[0][0]), fy = static_cast<int>(spots[0][1]) - 1;
    canvas_put(c, fx, fy - 1, petal_light);
    canvas_put(c, fx - 1, fy, petal);
    canvas_put(c, fx + 1, fy, petal);
    canvas_put(c, fx, fy, art_colour(ctx, "flower_centre"));
    canvas_put(c, fx, fy + 1, petal);
}

// bridge h|v: wooden planks across water with a rail on both sides.
void op_bridge(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    bool across = std::string_view(step_word(step, 0)) != "v";
    Rgb tone[3] = {art_colour(ctx, "wood_dark"), art_colour(ctx, "wood"), art_colour(ctx, "wood_light")};
    Rgb gap = art_colour(ctx, "wood_gap");
    Rgb rail = art_colour(ctx, "wood_hi");
    Rgb shadow = art_colour(ctx, "water_deep");
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            int along = across ? x : y;   // along the way over the bridge
            int side = across ? y : x;    // across the deck
            if (side < 3 || side > 28)
                continue;  // water shows beside the deck
            Rgb p;
            if (side == 3 || side == 28)
                p = shadow;
            else if (side == 4 || side == 27)
                p = tone[0];
            else if (side == 5 || side == 26)
                p = along % 8 == 1 ? tone[0] : rail;  // rail with its posts
            else if (side == 6 || side == 25)
                p = tone[0];
            else if (along % 4 == 3)
                p = gap;
            else {
                // One tone per plank, a lit edge, and a knot here and there.
                int plank = along / 4;
                p = tone[1 + static_cast<int>(hash_point(plank, 0, 17) % 2)];
                if (along % 4 == 0)
                    p = tone[2];
                if (hash_point(plank, side, 18) % 11 == 0)
                    p = tone[0];
            }
            canvas_put(c, x, y, p);
        }
}
