// Clay-tile roofs as a three-by-three set: ridge row, middle rows and
// eaves, each with a left end, a middle and a right end, so roofs of any
// size can be laid. Outer edges leave the mask colour beyond the roof.
#include "tools/art/art_ops.h"

#include "tools/art/ground_texture.h"
#include "tools/art/noise.h"

#include <string_view>

namespace {

// One pixel of the tile courses: eight-pixel courses of eight-pixel tiles,
// every other course shifted by half a tile, each tile rounded at its foot.
Rgb course_pixel(const Rgb tone[4], int x, int y) {
    int course = y / 8, in_y = y % 8;
    int in_x = (x + (course % 2) * 4) % 8;
    // Tiles overlap the course above, so the joints between them show only
    // on their lower half.
    if (in_y == 7 || (in_x == 0 && in_y >= 3))
        return tone[0];
    if (in_y == 6 && (in_x == 1 || in_x == 7))
        return tone[0];
    if (in_y <= 1)
        return in_x < 4 ? tone[3] : tone[2];
    if (in_y >= 5 || in_x == 7)
        return tone[1];
    return (hash_unit(x, y, 81) < 0.2f) ? tone[1] : tone[2];
}

}  // namespace

// roof COL ROW: COL is l, m or r, ROW is t (ridge), m or b (eaves).
void op_roof(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    std::string_view col = step_word(step, 0), row = step_word(step, 1);
    bool col_ok = col == "l" || col == "m" || col == "r";
    bool row_ok = row == "t" || row == "m" || row == "b";
    if (!col_ok || !row_ok) {
        art_fail(ctx, "roof: expected COL (l m r) and ROW (t m b)");
        return;
    }
    const Rgb tone[4] = {art_colour(ctx, "roof_dark"), art_colour(ctx, "roof"), art_colour(ctx, "roof_light"),
                         art_colour(ctx, "roof_hi")};
    Rgb board = art_colour(ctx, "wood_dark");
    Rgb board_light = art_colour(ctx, "wood");
    Rgb outline = art_colour(ctx, "outline");
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            canvas_put(c, x, y, course_pixel(tone, x, y));
    if (row == "t") {
        // The ridge: a rounded cap along the top, nothing above it.
        canvas_fill_rect(c, 0, 0, c.w, 2, MASK_RGB);
        canvas_fill_rect(c, 0, 2, c.w, 1, outline);
        canvas_fill_rect(c, 0, 3, c.w, 2, tone[3]);
        canvas_fill_rect(c, 0, 5, c.w, 2, tone[2]);
        canvas_fill_rect(c, 0, 7, c.w, 1, tone[0]);
        for (int x = 3; x < c.w; x += 8)
            canvas_fill_rect(c, x, 3, 1, 4, tone[1]);
    }
    if (row == "b") {
        // Eaves: the fascia board, then the shadow line under the overhang.
        canvas_fill_rect(c, 0, 26, c.w, 1, outline);
        canvas_fill_rect(c, 0, 27, c.w, 2, board_light);
        canvas_fill_rect(c, 0, 29, c.w, 2, board);
        canvas_fill_rect(c, 0, 31, c.w, 1, outline);
    }
    int top = row == "t" ? 2 : 0;
    if (col == "l") {
        canvas_fill_rect(c, 0, top, 2, c.h - top, MASK_RGB);
        canvas_fill_rect(c, 2, top, 1, c.h - top, outline);
        canvas_fill_rect(c, 3, top + 1, 2, c.h - top - 1, board_light);
        canvas_fill_rect(c, 5, top + 1, 1, c.h - top - 1, board);
    }
    if (col == "r") {
        canvas_fill_rect(c, 30, top, 2, c.h - top, MASK_RGB);
        canvas_fill_rect(c, 29, top, 1, c.h - top, outline);
        canvas_fill_rect(c, 27, top + 1, 2, c.h - top - 1, board);
        canvas_fill_rect(c, 26, top + 1, 1, c.h - top - 1, board_light);
    }
}
