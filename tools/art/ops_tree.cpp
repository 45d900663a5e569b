// The big tree of the default prefab: 64 x 128 pixels cut into 2 x 4
// tiles, the crown above and the trunk with its roots below.
#include "tools/art/art_ops.h"

#include "tools/art/noise.h"
#include "tools/art/shapes.h"

#include <cmath>
#include <vector>

namespace {

constexpr int TREE_W = 64;
constexpr int TREE_H = 128;

// Leaf clusters from the back (top) to the front (bottom): x, y, radius.
constexpr float CLUSTERS[][3] = {
    {32, 17, 14}, {19, 24, 12}, {45, 24, 12}, {26, 11, 9},  {40, 12, 9},  {11, 38, 10},
    {53, 38, 10}, {32, 33, 15}, {19, 47, 12}, {45, 47, 12}, {8, 55, 7},   {56, 55, 7},
    {32, 55, 14}, {20, 66, 10}, {44, 66, 10}, {32, 74, 10},
};
constexpr int CLUSTER_COUNT = sizeof CLUSTERS / sizeof CLUSTERS[0];

void draw_trunk(ArtContext& ctx, Canvas& tree) {
    Rgb bark[4] = {art_colour(ctx, "bark_deep"), art_colour(ctx, "bark_dark"), art_colour(ctx, "bark"),
                   art_colour(ctx, "bark_light")};
    Canvas trunk = canvas_make(TREE_W, TREE_H, MASK_RGB);
    for (int y = 64; y < 120; y++) {
        // Straight, then flaring into roots over the last rows.
        float flare = y > 110 ? (y - 110) * (y - 110) * 0.12f : 0.0f;
        float left = 26 - flare, right = 38 + flare;
        for (int x = static_cast<int>(left); x <= static_cast<int>(right); x++) {
            float t = (x - left) / (right - left + 1);
            float light = 0.9f - t * 1.0f + (dither_threshold(x, y) - 0.5f) * 0.25f;
            if (hash_point(x, y / 4, 5) % 6 == 0 && y < 112)
                light -= 0.35f;  // furrows in the bark
            canvas_put(trunk, x, y, bark[light < 0.15f ? 0 : light < 0.42f ? 1 : light < 0.7f ? 2 : 3]);
        }
    }
    // Root gaps where the ground shows between the roots.
    for (int y = 115; y < 120; y++) {
        canvas_fill_rect(trunk, 23 - (y - 115), y, 2, 1, MASK_RGB);
        canvas_fill_rect(trunk, 40 + (y - 115), y, 2, 1, MASK_RGB);
    }
    outline_inside(trunk, art_colour(ctx, "outline"), true);
    canvas_blit_masked(tree, trunk, 0, 0);
}

// Each pixel takes the front-most cluster over it; its tone mixes the
// cluster's own roundness with the light across the whole crown, and a
// cluster in front casts a dark rim onto the one behind it.
void draw_crown(ArtContext& ctx, Canvas& tree) {
    const Rgb tone[5] = {art_colour(ctx, "leaf_deep"), art_colour(ctx, "leaf_dark"), art_colour(ctx, "leaf"),
                         art_colour(ctx, "leaf_light"), art_colour(ctx, "leaf_hi")};
    std::vector<int> owner(TREE_W * TREE_H, -1);
    auto owner_at = [&](int x, int y) { return x < 0 || y < 0 || x >= TREE_W || y >= TREE_H ? -1 : owner[y * TREE_W + x]; };
    for (int k = 0; k < CLUSTER_COUNT; k++)
        for (int y = 0; y < TREE_H; y++)
            for (int x = 0; x < TREE_W; x++) {
                float dx = x + 0.5f - CLUSTERS[k][0], dy = y + 0.5f - CLUSTERS[k][1];
                // Ragged edges: the radius wobbles with the angle.
                float wobble = 1.0f + 0.12f * std::sin(std::atan2(dy, dx) * 7.0f + k);
                if (dx * dx + dy * dy <= CLUSTERS[k][2] * CLUSTERS[k][2] * wobble * wobble)
                    owner[y * TREE_W + x] = k;
            }
    Canvas crown = canvas_make(TREE_W, TREE_H, MASK_RGB);
    for (int y = 0; y < TREE_H; y++)
        for (int x = 0; x < TREE_W; x++) {
            int k = owner_at(x, y);
            if (k < 0)
                continue;
            float nx = (x + 0.5f - CLUSTERS[k][0]) / CLUSTERS[k][2];
            float ny = (y + 0.5f - CLUSTERS[k][1]) / CLUSTERS[k][2];
            float local = 0.5f - 0.45f * nx - 0.55f * ny;
            float global = 1.0f - (x / static_cast<float>(TREE_W)) * 0.5f - (y / 85.0f) * 0.8f;
            float light = local * 0.5f + global * 0.55f + (hash_unit(x, y, 40 + k) - 0.5f) * 0.35f;
            light += (dither_threshold(x, y) - 0.5f) * 0.2f;
            int above = owner_at(x, y - 2);
            if (above > k)
                light -= 0.5f;  // shadow under a cluster in front
            int t = light < 0.18f ? 0 : light < 0.4f ? 1 : light < 0.62f ? 2 : light < 0.84f ? 3 : 4;
            canvas_put(crown, x, y, tone[t]);
        }
    outline_inside(crown, art_colour(ctx, "leaf_outline"), true);
    canvas_blit_masked(tree, crown, 0, 0);
}

Canvas draw_big_tree(ArtContext& ctx) {
    Canvas tree = canvas_make(TREE_W, TREE_H, MASK_RGB);
    dither_ellipse(tree, 33, 117, 25, 7, art_colour(ctx, "shadow"));
    draw_trunk(ctx, tree);
    draw_crown(ctx, tree);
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
