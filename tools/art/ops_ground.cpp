// Opaque ground tiles: plain fills, grass, clover, pebbles, earth, sand,
// cobbles and floor planks.
#include "tools/art/art_ops.h"

#include "tools/art/colour.h"
#include "tools/art/ground_texture.h"
#include "tools/art/noise.h"

#include <cmath>
#include <string_view>

namespace {

uint32_t seed_arg(ArtContext& ctx, const ArtStep& step, int index) {
    return static_cast<uint32_t>(step_int(ctx, step, index, 1, 0, 1000000));
}

// A tiny stone with a light top and a dark underside.
void pebble(Canvas& c, int x, int y, Rgb light, Rgb mid, Rgb dark) {
    canvas_put_wrap(c, x, y, light);
    canvas_put_wrap(c, x + 1, y, mid);
    canvas_put_wrap(c, x, y + 1, mid);
    canvas_put_wrap(c, x + 1, y + 1, dark);
    canvas_put_wrap(c, x + 2, y + 1, dark);
}

}  // namespace

// fill COLOUR: the whole canvas in one palette colour, or "mask".
void op_fill(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    Rgb colour = MASK_RGB;
    if (std::string_view(step_word(step, 0)) != "mask")
        colour = art_colour(ctx, step_word(step, 0));
    canvas_fill_rect(c, 0, 0, c.w, c.h, colour);
}

// grass SEED [BLADES]: meadow grass, 34 blades unless told otherwise.
void op_grass(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    int blades = step_int(ctx, step, 1, GRASS_BLADES, 0, 400);
    canvas_blit_masked(c, grass_texture(ctx, seed_arg(ctx, step, 0), blades), 0, 0);
}

// clover SEED: three-leaved clover patches with a few white blossoms.
void op_clover(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Rgb leaf = art_colour(ctx, "grass_tip");
    Rgb leaf_dark = art_colour(ctx, "grass_dark");
    Rgb blossom = art_colour(ctx, "petal_white");
    for (int k = 0; k < 9; k++) {
        int x = static_cast<int>(hash_point(k, 11, seed) % TILE_PX);
        int y = static_cast<int>(hash_point(k, 12, seed) % TILE_PX);
        canvas_put_wrap(c, x, y, leaf);
        canvas_put_wrap(c, x + 2, y, leaf);
        canvas_put_wrap(c, x + 1, y + 1, leaf);
        canvas_put_wrap(c, x + 1, y + 2, leaf_dark);
        if (k % 3 == 0) {
            canvas_put_wrap(c, x + 1, y, blossom);
            canvas_put_wrap(c, x + 1, y - 1, blossom);
        }
    }
}

// pebbles SEED: small grey stones strewn over the tile.
void op_pebbles(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Rgb light = art_colour(ctx, "stone_light");
    Rgb mid = art_colour(ctx, "stone");
    Rgb dark = art_colour(ctx, "stone_dark");
    for (int k = 0; k < 8; k++)
        pebble(c, static_cast<int>(hash_point(k, 13, seed) % TILE_PX),
               static_cast<int>(hash_point(k, 14, seed) % TILE_PX), light, mid, dark);
}

// dirt SEED: bare trodden earth.
void op_dirt(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    canvas_blit_masked(c, dirt_texture(ctx, seed_arg(ctx, step, 0)), 0, 0);
}

// sand SEED: light sand with wind ripples.
void op_sand(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Rgb tone[3] = {art_colour(ctx, "sand_dark"), art_colour(ctx, "sand"), art_colour(ctx, "sand_light")};
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float n = smooth_noise(x, y, 8, TILE_PX, seed) * 0.7f + hash_unit(x, y, seed) * 0.3f;
            // Ripples: a gentle wave in the light, repeating across the tile.
            float wave = std::sin((y + 2.0f * std::sin(x * 6.2832f / TILE_PX)) * 6.2832f / 8.0f);
            n += wave * 0.12f + (dither_threshold(x, y) - 0.5f) * 0.2f;
            canvas_put(c, x, y, tone[n < 0.32f ? 0 : n < 0.72f ? 1 : 2]);
        }
}

// cobble SEED: rounded paving stones in mortar.
void op_cobble(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    const Rgb tones[4] = {art_colour(ctx, "stone_dark"), art_colour(ctx, "stone"), art_colour(ctx, "stone_light"),
                          art_colour(ctx, "stone_hi")};
    paving(c, seed_arg(ctx, step, 0), 8, tones, art_colour(ctx, "mortar"));
}

// planks h|v: a wooden floor of boards running across (h) or down (v).
void op_planks(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    const Rgb tones[4] = {art_colour(ctx, "wood_dark"), art_colour(ctx, "wood"), art_colour(ctx, "wood_light"),
                          art_colour(ctx, "wood_hi")};
    boards(c, std::string_view(step_word(step, 0)) == "v", 8, tones, art_colour(ctx, "wood_gap"));
}
