// The big tree of the default prefab: 64 x 128 pixels cut into 2 x 4
// tiles, the crown above and the trunk with its roots below.
#include "tools/art/art_ops.h"

#include "tools/art/noise.h"
#include "tools/art/shapes.h"

namespace {

constexpr int TREE_W = 64;
constexpr int TREE_H = 128;

Canvas draw_big_tree(ArtContext& ctx) {
    Canvas tree = canvas_make(TREE_W, TREE_H, MASK_RGB);
    dither_ellipse(tree, 33, 117, 27, 8, art_colour(ctx, "shadow"));

    // Trunk: lit from the left, with bark furrows and spreading roots.
    Canvas trunk = canvas_make(TREE_W, TREE_H, MASK_RGB);
    Rgb bark[4] = {art_colour(ctx, "bark_deep"), art_colour(ctx, "bark_dark"), art_colour(ctx, "bark"),
                   art_colour(ctx, "bark_light")};
    for (int y = 60; y < 121; y++) {
        float spread = y > 104 ? (y - 104) * 0.9f : 0.0f;
        float left = 25 - spread, right = 39 + spread;
        for (int x = static_cast<int>(left); x <= static_cast<int>(right); x++) {
            float t = (x - left) / (right - left + 1);
            float light = 0.85f - t * 0.9f + (dither_threshold(x, y) - 0.5f) * 0.25f;
            if (hash_point(x, y / 3, 5) % 7 == 0)
                light -= 0.35f;  // furrows
            canvas_put(trunk, x, y, bark[light < 0.15f ? 0 : light < 0.4f ? 1 : light < 0.7f ? 2 : 3]);
        }
    }
    outline_inside(trunk, art_colour(ctx, "outline"), true);
    canvas_blit_masked(tree, trunk, 0, 0);

    // Crown: leaf clusters from the back to the front, each a lit ball.
    Tones leaves = {{art_colour(ctx, "leaf_deep"), art_colour(ctx, "leaf_dark"), art_colour(ctx, "leaf"),
                     art_colour(ctx, "leaf_light")}};
    Tones sunny = {{art_colour(ctx, "leaf_dark"), art_colour(ctx, "leaf"), art_colour(ctx, "leaf_light"),
                    art_colour(ctx, "leaf_hi")}};
    const float clusters[][4] = {
        // x, y, radius, sunny (1) or shaded (0)
        {32, 20, 17, 1}, {17, 30, 13, 1}, {47, 30, 13, 0}, {32, 38, 18, 1}, {13, 50, 12, 0}, {51, 50, 12, 0},
        {24, 58, 14, 1}, {42, 60, 14, 0}, {32, 70, 13, 0}, {20, 16, 9, 1},  {44, 15, 9, 1},
    };
    Canvas crown = canvas_make(TREE_W, TREE_H, MASK_RGB);
    int k = 0;
    for (const auto& cl : clusters)
        lit_blob(crown, cl[0], cl[1], cl[2], cl[2] * 0.9f, cl[3] > 0 ? sunny : leaves, 0.45f, 300 + k++);
    outline_inside(crown, art_colour(ctx, "leaf_outline"), true);
    canvas_blit_masked(tree, crown, 0, 0);
    return tree;
}

}  // namespace

// tree COL ROW: the piece in column 0..1 and row 0..3 of the big tree.
void op_tree(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    int col = step_int(ctx, step, 0, 0, 0, 1);
    int row = step_int(ctx, step, 1, 0, 0, 3);
    Canvas tree = draw_big_tree(ctx);
    canvas_blit_masked(c, canvas_crop(tree, col * 32, row * 32, 32, 32), 0, 0);
}
