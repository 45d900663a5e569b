// Small things that stand on the ground: a signpost, a barrel and a crate.
#include "tools/art/art_ops.h"

#include "tools/art/noise.h"
#include "tools/art/shapes.h"

// sign: a wooden signpost with a board.
void op_sign(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Rgb dark = art_colour(ctx, "wood_dark"), mid = art_colour(ctx, "wood"), light = art_colour(ctx, "wood_light");
    Rgb hi = art_colour(ctx, "wood_hi");
    dither_ellipse(c, 17, 29, 6, 2, art_colour(ctx, "shadow"));
    // The sign is built on a canvas of its own, filled with the mask colour, so that the outline
    // goes by the finished silhouette and the last blit leaves the ground and its shadow visible
    // around it.
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    canvas_fill_rect(shape, 14, 16, 4, 14, mid);
    canvas_fill_rect(shape, 14, 16, 1, 14, light);
    canvas_fill_rect(shape, 5, 5, 22, 12, light);
    canvas_fill_rect(shape, 5, 5, 22, 1, hi);
    canvas_fill_rect(shape, 5, 15, 22, 2, dark);
    // Lines of writing on the board.
    Rgb ink = art_colour(ctx, "bark_deep");
    canvas_fill_rect(shape, 8, 8, 13, 1, ink);
    canvas_fill_rect(shape, 8, 11, 9, 1, ink);
    canvas_fill_rect(shape, 19, 11, 4, 1, ink);
    outline_inside(shape, art_colour(ctx, "outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
}

// barrel: an oak barrel with iron hoops, seen a little from above.
void op_barrel(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Rgb tone[4] = {art_colour(ctx, "wood_dark"), art_colour(ctx, "wood"), art_colour(ctx, "wood_light"),
                   art_colour(ctx, "wood_hi")};
    Rgb iron = art_colour(ctx, "iron"), iron_light = art_colour(ctx, "iron_light");
    dither_ellipse(c, 18, 28, 11, 3, art_colour(ctx, "shadow"));
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    for (int y = 7; y < 29; y++) {
        // Half the width of this row: 11.5 pixels at y 18, where the barrel is widest, and 10 at y
        // 7, its top row.
        float bulge = 10 + 1.5f * (1.0f - ((y - 18) / 11.0f) * ((y - 18) / 11.0f));
        for (int x = static_cast<int>(16 - bulge); x < static_cast<int>(16 + bulge); x++) {
            float t = (x - 16 + bulge) / (2 * bulge);
            // Light comes from the left, as t runs from about 0 there to 1 at the right. Halfway
            // across, light is 0.4 before the dither, which picks tone[1]; the dither breaks up
            // the borders between tones.
            float light = 0.9f - t + (dither_threshold(x, y) - 0.5f) * 0.2f;
            Rgb p = tone[light < 0.2f ? 0 : light < 0.5f ? 1 : light < 0.75f ? 2 : 3];
            if (x % 5 == 0)
                p = tone[0];  // staves
            // Tested after the staves, so the hoops run across them unbroken.
            if (y == 10 || y == 11 || y == 24 || y == 25)
                p = light > 0.6f ? iron_light : iron;
            canvas_put(shape, x, y, p);
        }
    }
    // The lid is drawn over the body and hides its straight top edge. The smaller, lighter ellipse
    // leaves a dark rim of the larger one showing.
    fill_ellipse(shape, 16, 8, 10, 3.5f, tone[0]);
    fill_ellipse(shape, 16, 8, 8.5f, 2.5f, tone[2]);
    outline_inside(shape, art_colour(ctx, "outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
}

// crate: a wooden crate with cross braces.
void op_crate(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Rgb dark = art_colour(ctx, "crate_dark"), mid = art_colour(ctx, "crate"), light = art_colour(ctx, "crate_light");
    dither_ellipse(c, 18, 28, 13, 3, art_colour(ctx, "shadow"));
    Canvas shape = canvas_make(c.w, c.h, MASK_RGB);
    // Top face, then the front face beneath it.
    canvas_fill_rect(shape, 5, 4, 22, 7, light);
    canvas_fill_rect(shape, 5, 11, 22, 17, mid);
    for (int y = 12; y < 27; y += 4)
        canvas_fill_rect(shape, 6, y, 20, 1, dark);
    draw_line(shape, 7, 13, 24, 26, light);
    draw_line(shape, 7, 14, 23, 26, dark);
    // The frame follows the boards and the brace because the boards reach one pixel into each side
    // post; the posts, drawn last, cover those ends.
    canvas_fill_rect(shape, 5, 11, 22, 1, dark);
    canvas_fill_rect(shape, 5, 11, 2, 17, light);
    canvas_fill_rect(shape, 25, 11, 2, 17, dark);
    for (int x = 7; x < 25; x += 5)
        canvas_fill_rect(shape, x, 5, 1, 5, mid);
    outline_inside(shape, art_colour(ctx, "outline"), true);
    canvas_blit_masked(c, shape, 0, 0);
}
