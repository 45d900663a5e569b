// Plants and stones for the upper layers: flowers, bushes, a small pine,
// boulders, pebbles, a stump, mushrooms, reeds and grass tufts. All leave
// the mask colour where the ground beneath shows.
#include "tools/art/art_ops.h"

#include "tools/art/colour.h"
#include "tools/art/noise.h"
#include "tools/art/shapes.h"

#include <cstdio>

namespace {

// Draws plants and stones from palette colours taken through the context, with hashes of the
// step's seed moving the parts about, so a seed repeats its picture. Flowers, reeds and tufts go
// straight onto the target canvas. The solid shapes are built on a scratch canvas filled with the
// mask colour, outlined there and then blitted, while shadows go directly onto the target first.
// Positions are absolute pixels and do not scale with the canvas.
uint32_t seed_arg(ArtContext& ctx, const ArtStep& step, int index) {
    return static_cast<uint32_t>(step_int(ctx, step, index, 1, 0, 1000000));
}

// Tones run from darkest to lightest; op_pine picks its entry by brightness and relies on that
// order.
Tones leaf_tones(ArtContext& ctx) {
    return {{art_colour(ctx, "leaf_deep"), art_colour(ctx, "leaf_dark"), art_colour(ctx, "leaf"),
             art_colour(ctx, "leaf_light")}};
}

Tones stone_tones(ArtContext& ctx) {
    return {{art_colour(ctx, "mortar"), art_colour(ctx, "stone_dark"), art_colour(ctx, "stone"),
             art_colour(ctx, "stone_light")}};
}

// A round blossom of three by three pixels: shaded corners, petals lit
// from the upper left, a golden centre.
void blossom(Canvas& c, int x, int y, Rgb petal, Rgb petal_light, Rgb centre) {
    Rgb shade = rgb_scale(petal, 0.72f);
    canvas_put(c, x - 1, y - 1, petal);
    canvas_put(c, x + 1, y - 1, shade);
    canvas_put(c, x - 1, y + 1, shade);
    canvas_put(c, x + 1, y + 1, shade);
    canvas_put(c, x - 1, y, petal_light);
    canvas_put(c, x, y - 1, petal_light);
    canvas_put(c, x + 1, y, petal);
    canvas_put(c, x, y + 1, petal);
    canvas_put(c, x, y, centre);
}

// A leaf three pixels long, lit above and shaded below.
void leaf_sprig(Canvas& c, int x, int y, int dir, Rgb light, Rgb mid, Rgb dark) {
    // dir is 1 or -1 and mirrors the leaf; the tip, two pixels out, sits one row higher and gets
    // no dark pixel beneath it.
    canvas_put(c, x, y, mid);
    canvas_put(c, x + dir, y, light);
    canvas_put(c, x + 2 * dir, y - 1, light);
    canvas_put(c, x, y + 1, dark);
    canvas_put(c, x + dir, y + 1, dark);
}

}  // namespace

// flowers COLOUR SEED: a patch of flowers; COLOUR is red, yellow, white or blue.
void op_flowers(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    // The prefix, the longer suffix and the terminator take 13 of the 16 extra bytes.
    char name[WORD_LEN + 16];
    std::snprintf(name, sizeof name, "petal_%s", step_word(step, 0));
    Rgb petal = art_colour(ctx, name);
    std::snprintf(name, sizeof name, "petal_%s_light", step_word(step, 0));
    Rgb petal_light = art_colour(ctx, name);
    uint32_t seed = seed_arg(ctx, step, 1);
    Rgb centre = art_colour(ctx, "flower_centre");
    Rgb leaf_light = art_colour(ctx, "leaf"), leaf = art_colour(ctx, "leaf_dark"), leaf_dark = art_colour(ctx, "leaf_deep");
    // Three clumps, each a tuft of leaves under three or four blossoms.
    const int clumps[3][2] = {{9, 9}, {23, 13}, {13, 24}};
    for (int k = 0; k < 3; k++) {
        // The remainder less 2 shifts a clump by -2 to 2 pixels each way, so the first centre lies
        // between 7 and 11. With the offsets below, leaves and stems reach row 31 at the lowest.
        int cx = clumps[k][0] + static_cast<int>(hash_point(k, 1, seed) % 5) - 2;
        int cy = clumps[k][1] + static_cast<int>(hash_point(k, 2, seed) % 5) - 2;
        for (int i = 0; i < 6; i++) {
            // Even leaves point left and odd ones right, starting 0 to 3 pixels out from the
            // centre. The separate hash rows 10 + i and 20 + i keep the sideways and downward
            // offsets independent.
            int dir = i % 2 ? 1 : -1;
            int lx = cx + dir * static_cast<int>(hash_point(k, 10 + i, seed) % 4);
            int ly = cy + 1 + static_cast<int>(hash_point(k, 20 + i, seed) % 4);
            leaf_sprig(c, lx, ly, dir, leaf_light, leaf, leaf_dark);
        }
        // Blossoms at places four pixels apart, so they never run together.
        const int spots[5][2] = {{-4, -1}, {0, -3}, {3, 1}, {-1, 3}, {4, -4}};
        // Gives 3, 4 or 5, so the index never passes the five spots; raising the range means
        // adding spots.
        int flowers = 3 + static_cast<int>(hash_point(k, 3, seed) % 3);
        for (int i = 0; i < flowers; i++) {
            int fx = cx + spots[i][0];
            int fy = cy + spots[i][1];
            // Row fy + 2 is the first one below the blossom, which covers fy - 1 to fy + 1.
            canvas_put(c, fx, fy + 2, leaf_dark);  // the stem
            blossom(c, fx, fy, petal, petal_light, centre);
        }
    }
}

// bush SEED: a round leafy bush with a few berries.
void op_bush(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Tones leaves = leaf_tones(ctx);
    // The shadow goes on the target, not the scratch canvas, so that it stays out of the outlined
    // shape and lies under the leaves.
    dither_ellipse(c, 16, 27, 13, 4, art_colour(ctx, "shadow"));
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    lit_blob(shape, 16, 17, 13, 11, leaves, 0.35f, seed);
    lit_blob(shape, 10, 14, 7, 7, leaves, 0.35f, seed + 1);
    lit_blob(shape, 21, 13, 7, 6, leaves, 0.35f, seed + 2);
    // Outlining once, after the three blobs have merged, treats them as one silhouette instead of
    // ringing each lobe.
    outline_inside(shape, art_colour(ctx, "leaf_outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
    // Berries come after the blit and so stay clear of the outline. They fall in columns 9 to 22
    // and rows 12 to 21, within the main blob's ellipse; two may share a pixel.
    Rgb berry = art_colour(ctx, "petal_red");
    for (int k = 0; k < 4; k++) {
        int x = 9 + static_cast<int>(hash_point(k, 3, seed) % 14);
        int y = 12 + static_cast<int>(hash_point(k, 4, seed) % 10);
        canvas_put(c, x, y, berry);
    }
}

// pine: a small fir tree filling one cell.
void op_pine(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Tones needles = {{art_colour(ctx, "pine_deep"), art_colour(ctx, "pine_dark"), art_colour(ctx, "pine"),
                      art_colour(ctx, "pine_light")}};
    dither_ellipse(c, 16, 29, 9, 2.5f, art_colour(ctx, "shadow"));
    // The trunk covers rows 24 to 29 and is drawn before the blit, so the lowest tier, which ends
    // at row 25, hides its top two rows.
    canvas_fill_rect(c, 14, 24, 4, 6, art_colour(ctx, "bark"));
    canvas_fill_rect(c, 14, 24, 1, 6, art_colour(ctx, "bark_light"));
    canvas_fill_rect(c, 17, 24, 1, 6, art_colour(ctx, "bark_dark"));
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    // Three tiers, each a triangle lit from the left.
    const int tier[3][3] = {{2, 10, 5}, {8, 18, 8}, {14, 26, 11}};  // top, bottom, half width
    // Tiers overlap by two and then four rows, and the later, lower one paints over the one above.
    for (const auto& t : tier)
        for (int y = t[0]; y < t[1]; y++) {
            // The + 1 gives the top row some width and lets the last row reach the full half
            // width. For the first tier, row 2 gets 0.625 and draws only column 15; row 9 gets 5
            // and draws columns 11 to 20.
            float half = t[2] * static_cast<float>(y - t[0] + 1) / (t[1] - t[0]);
            for (int x = static_cast<int>(16 - half); x <= static_cast<int>(15 + half); x++) {
                // Brightness falls from 0.75 at the left edge towards the right, and the tier's
                // last row loses another 0.3 as its underside. In row 9 at x = 16, that is 0.75 -
                // 0.32 - 0.3 = 0.13, the darkest tone before dithering.
                float light = 0.75f - (x - 16 + half) / (2 * half + 1) * 0.7f - (y == t[1] - 1 ? 0.3f : 0.0f);
                light += (dither_threshold(x, y) - 0.5f) * 0.3f;
                canvas_put(shape, x, y, needles.t[light < 0.2f ? 0 : light < 0.45f ? 1 : light < 0.7f ? 2 : 3]);
            }
        }
    outline_inside(shape, art_colour(ctx, "pine_deep"), true);
    canvas_blit_masked(c, shape, 0, 0);
}

// boulder: a big mossy rock.
void op_boulder(ArtContext& ctx, Canvas& c, const ArtStep&) {
    dither_ellipse(c, 17, 26, 14, 4, art_colour(ctx, "shadow"));
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    // The noise seeds are constants, so every boulder has the same shape and grain.
    lit_blob(shape, 15, 18, 12, 9, stone_tones(ctx), 0.25f, 91);
    lit_blob(shape, 22, 21, 7, 6, stone_tones(ctx), 0.25f, 92);
    Rgb moss = art_colour(ctx, "moss");
    // Moss is kept to the upper rows, and the mask test stops it from growing past the rock. It
    // must precede the outline, which would otherwise be overpainted.
    for (int y = 8; y < 16; y++)
        for (int x = 6; x < 22; x++)
            if (!(canvas_get(shape, x, y) == MASK_RGB) && smooth_noise(x, y, 4, 32, 93) > 0.6f)
                canvas_put(shape, x, y, moss);
    outline_inside(shape, art_colour(ctx, "outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
}

// rocks SEED: a few small stones.
void op_rocks(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    const float spots[3][3] = {{10, 12, 5}, {21, 19, 6}, {11, 24, 3.5f}};
    for (int k = 0; k < 3; k++) {
        // The seed moves each stone up to 3 pixels right and 2 down from its spot; the radius
        // stays fixed.
        float cx = spots[k][0] + hash_unit(k, 0, seed) * 3, cy = spots[k][1] + hash_unit(k, 1, seed) * 2;
        // Shadows go to the target while stones collect on the scratch canvas, so no shadow falls
        // over a neighbouring stone. A stone of radius 5 gets a shadow 3 pixels below its centre,
        // 5 by 2 in radius.
        dither_ellipse(c, cx + 1, cy + spots[k][2] * 0.6f, spots[k][2], spots[k][2] * 0.4f, art_colour(ctx, "shadow"));
        lit_blob(shape, cx, cy, spots[k][2], spots[k][2] * 0.75f, stone_tones(ctx), 0.2f, seed + k);
    }
    outline_inside(shape, art_colour(ctx, "outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
}

// stump: a cut tree stump with its rings.
void op_stump(ArtContext& ctx, Canvas& c, const ArtStep&) {
    dither_ellipse(c, 17, 26, 12, 3.5f, art_colour(ctx, "shadow"));
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    Rgb bark_dark = art_colour(ctx, "bark_dark"), bark = art_colour(ctx, "bark"), bark_light = art_colour(ctx, "bark_light");
    for (int y = 14; y < 26; y++)
        for (int x = 7; x < 25; x++) {
            // t runs from 0 at the left to 17/18 at the right, and the dither moves it by less
            // than 0.1, which breaks up the borders between the three bark tones.
            float t = (x - 7) / 18.0f + (dither_threshold(x, y) - 0.5f) * 0.2f;
            canvas_put(shape, x, y, t < 0.3f ? bark_light : t < 0.75f ? bark : bark_dark);
        }
    fill_ellipse(shape, 16, 26, 9, 2.5f, bark);
    // Roots.
    canvas_fill_rect(shape, 4, 23, 4, 3, bark);
    canvas_fill_rect(shape, 24, 24, 4, 2, bark_dark);
    // The cut face goes over the bark, hiding the straight upper edge; the rings then need drawing
    // from largest to smallest, as each covers the middle of the last.
    fill_ellipse(shape, 16, 14, 9, 4, art_colour(ctx, "wood_light"));
    fill_ellipse(shape, 16, 14, 6, 2.6f, art_colour(ctx, "wood_hi"));
    fill_ellipse(shape, 16, 14, 3, 1.3f, art_colour(ctx, "wood_light"));
    outline_inside(shape, art_colour(ctx, "outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
}

// mushrooms SEED: red caps with white spots.
void op_mushrooms(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Tones cap = {{art_colour(ctx, "cap_dark"), art_colour(ctx, "cap"), art_colour(ctx, "cap"),
                  art_colour(ctx, "cap_light")}};
    Rgb stalk = art_colour(ctx, "petal_white"), stalk_dark = art_colour(ctx, "stalk_dark");
    const float spots[3][3] = {{11, 16, 5}, {21, 20, 4}, {14, 24, 3}};
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    for (int k = 0; k < 3; k++) {
        float cx = spots[k][0] + hash_unit(k, 0, seed) * 2, cy = spots[k][1];
        float r = spots[k][2];
        int sx = static_cast<int>(cx), sy = static_cast<int>(cy);
        // The stalk precedes the cap, which hides its upper part. With radius 5 it fills rows 16
        // to 21, while the cap reaches down only 3.25 from row 16, leaving the foot in view.
        canvas_fill_rect(shape, sx - 1, sy, 3, static_cast<int>(r) + 1, stalk);
        canvas_fill_rect(shape, sx + 1, sy, 1, static_cast<int>(r) + 1, stalk_dark);
        lit_blob(shape, cx, cy, r, r * 0.65f, cap, 0.1f, seed + k);
        // The white spots reuse the stalk colour and must follow the cap, or it would cover them.
        canvas_put(shape, sx - 1, sy - 1, stalk);
        canvas_put(shape, sx + 2, sy, stalk);
    }
    outline_inside(shape, art_colour(ctx, "outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
}

// reeds SEED: reed stalks with cat-tails, for shores.
void op_reeds(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Rgb stalk[2] = {art_colour(ctx, "reed"), art_colour(ctx, "reed_dark")};
    Rgb head = art_colour(ctx, "bark"), head_light = art_colour(ctx, "bark_light");
    for (int k = 0; k < 9; k++) {
        // Stalks stand 3 pixels apart with a shift of 0 to 2, so their columns keep their order
        // and never coincide at the foot.
        int x = 3 + k * 3 + static_cast<int>(hash_point(k, 1, seed) % 3);
        int top = 4 + static_cast<int>(hash_point(k, 2, seed) % 12);
        int lean = static_cast<int>(hash_point(k, 3, seed) % 3) - 1;
        // Only the top six rows take the lean, bending the tip by one pixel at most. The colour
        // alternates every nine rows, starting differently on neighbouring stalks.
        for (int y = top; y < 30; y++)
            canvas_put(c, x + (y < top + 6 ? lean : 0), y, stalk[(k + y / 9) % 2]);
        // Stalks 1, 4 and 7 carry heads; five rows tall, a head stays within the six leaning rows
        // and so sits on its stalk.
        if (k % 3 == 1) {
            canvas_fill_rect(c, x + lean, top, 2, 5, head);
            canvas_put(c, x + lean, top, head_light);
        }
    }
}

// tuft SEED: a clump of tall grass.
void op_tuft(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    uint32_t seed = seed_arg(ctx, step, 0);
    Rgb blade[3] = {art_colour(ctx, "grass_deep"), art_colour(ctx, "grass_light"), art_colour(ctx, "grass_tip")};
    dither_ellipse(c, 16, 27, 11, 3, art_colour(ctx, "shadow"));
    for (int k = 0; k < 16; k++) {
        // Spreads 16 blades evenly from -1, far left, to 1, far right, each moved by up to 0.1.
        float angle = -1.0f + 2.0f * k / 15.0f + (hash_unit(k, 0, seed) - 0.5f) * 0.2f;
        int len = 10 + static_cast<int>(hash_point(k, 1, seed) % 12);
        for (int i = 0; i < len; i++) {
            // The last factor grows from 0.3 towards 1.3, so a blade starts steep and curves
            // outward. At angle 1 and length 20, step 10 is 4 pixels out and step 19 is 14.
            int x = 16 + static_cast<int>(angle * i * 0.6f * (0.3f + i / static_cast<float>(len)));
            int y = 27 - i;
            // Three root pixels and three tip pixels have their own colours; the shortest blade,
            // 10 long, still keeps four between them.
            canvas_put(c, x, y, blade[i < 3 ? 0 : i > len - 4 ? 2 : 1]);
        }
    }
}
