// House and town pieces: stone and wooden walls, windows, doors and fences.
#include "tools/art/art_ops.h"

#include "tools/art/colour.h"
#include "tools/art/ground_texture.h"
#include "tools/art/noise.h"
#include "tools/art/shapes.h"

#include <cmath>
#include <string_view>

namespace {

// Bricks eight pixels high, sixteen long, every other course shifted.
void stone_face(ArtContext& ctx, Canvas& c) {
    Rgb mortar = art_colour(ctx, "mortar");
    Rgb tone[4] = {art_colour(ctx, "stone_dark"), art_colour(ctx, "stone"), art_colour(ctx, "stone_light"),
                   art_colour(ctx, "stone_hi")};
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            int course = y / 8, in_y = y % 8;
            int shifted = x + (course % 2) * 8;
            int brick = shifted / 16, in_x = shifted % 16;
            if (in_y == 7 || in_x == 15) {
                canvas_put(c, x, y, mortar);
                continue;
            }
            float light = 0.45f + (hash_unit(brick % 2, course, 21) - 0.5f) * 0.35f;
            if (in_y == 0 || in_x == 0)
                light += 0.35f;
            if (in_y == 6 || in_x == 14)
                light -= 0.35f;
            light += (smooth_noise(x, y, 4, TILE_PX, 22) - 0.5f) * 0.3f + (dither_threshold(x, y) - 0.5f) * 0.15f;
            canvas_put(c, x, y, tone[light < 0.25f ? 0 : light < 0.55f ? 1 : light < 0.8f ? 2 : 3]);
        }
}

// The top of a wall seen from above: big flat stones with moss, and the
// lit front edge along the bottom where the face begins.
void stone_top(ArtContext& ctx, Canvas& c) {
    const Rgb tones[4] = {art_colour(ctx, "stone_dark"), art_colour(ctx, "stone"), art_colour(ctx, "stone"),
                          art_colour(ctx, "stone_light")};
    paving(c, 61, 16, tones, art_colour(ctx, "mortar"));
    Rgb moss = art_colour(ctx, "moss");
    Rgb moss_light = art_colour(ctx, "moss_light");
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float m = smooth_noise(x, y, 8, TILE_PX, 62);
            if (m > 0.68f && dither_threshold(x, y) < (m - 0.6f) * 3.0f)
                canvas_put(c, x, y, m > 0.8f ? moss_light : moss);
        }
    canvas_fill_rect(c, 0, 29, c.w, 1, art_colour(ctx, "stone_hi"));
    canvas_fill_rect(c, 0, 30, c.w, 2, art_colour(ctx, "mortar"));
}

// Horizontal wooden siding with a dark sill board along the bottom.
void wood_face(ArtContext& ctx, Canvas& c) {
    const Rgb tones[4] = {art_colour(ctx, "siding_dark"), art_colour(ctx, "siding"), art_colour(ctx, "siding_light"),
                          art_colour(ctx, "siding_hi")};
    boards(c, false, 8, tones, art_colour(ctx, "wood_gap"));
    canvas_fill_rect(c, 0, 29, c.w, 3, art_colour(ctx, "wood_dark"));
    canvas_fill_rect(c, 0, 29, c.w, 1, art_colour(ctx, "wood"));
}

// A rectangle outline in one colour.
void frame_rect(Canvas& c, int x, int y, int w, int h, Rgb colour) {
    canvas_fill_rect(c, x, y, w, 1, colour);
    canvas_fill_rect(c, x, y + h - 1, w, 1, colour);
    canvas_fill_rect(c, x, y, 1, h, colour);
    canvas_fill_rect(c, x + w - 1, y, 1, h, colour);
}

// Vertical boards of a door leaf inside (x, y, w, h), with a ring handle.
void door_leaf(ArtContext& ctx, Canvas& c, int x, int y, int w, int h) {
    Rgb tone[3] = {art_colour(ctx, "door_dark"), art_colour(ctx, "door"), art_colour(ctx, "door_light")};
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) {
            int in_board = (i - x) % 4;
            Rgb p = in_board == 3 ? tone[0] : in_board == 0 ? tone[2] : tone[1];
            if (hash_unit(i, j, 71) < 0.12f && in_board != 3)
                p = tone[0];
            canvas_put(c, i, j, p);
        }
    // Iron bands across the leaf.
    Rgb iron = art_colour(ctx, "iron");
    canvas_fill_rect(c, x, y + 4, w, 1, iron);
    canvas_fill_rect(c, x, y + h - 6, w, 1, iron);
    canvas_put(c, x + w - 3, y + h / 2, art_colour(ctx, "brass"));
    canvas_put(c, x + w - 3, y + h / 2 + 1, art_colour(ctx, "brass_dark"));
}

}  // namespace

// wall stone|top|wood: the face of a stone wall, the top of one, or the
// front of a wooden house.
void op_wall(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    std::string_view kind = step_word(step, 0);
    if (kind == "stone")
        stone_face(ctx, c);
    else if (kind == "top")
        stone_top(ctx, c);
    else if (kind == "wood")
        wood_face(ctx, c);
    else
        art_fail(ctx, "wall: kind must be stone, top or wood");
}

// window: a glazed window with shutters and a flower box, on a wall.
void op_window(ArtContext& ctx, Canvas& c, const ArtStep&) {
    Rgb frame = art_colour(ctx, "frame");
    Rgb frame_dark = art_colour(ctx, "wood_dark");
    Rgb glass = art_colour(ctx, "glass");
    Rgb glass_dark = art_colour(ctx, "glass_dark");
    Rgb glass_light = art_colour(ctx, "glass_light");
    Rgb shutter = art_colour(ctx, "shutter");
    Rgb shutter_dark = art_colour(ctx, "shutter_dark");
    // Shutters.
    canvas_fill_rect(c, 4, 6, 5, 17, shutter);
    canvas_fill_rect(c, 23, 6, 5, 17, shutter);
    for (int y = 8; y < 22; y += 3) {
        canvas_fill_rect(c, 4, y, 5, 1, shutter_dark);
        canvas_fill_rect(c, 23, y, 5, 1, shutter_dark);
    }
    frame_rect(c, 4, 6, 5, 17, frame_dark);
    frame_rect(c, 23, 6, 5, 17, frame_dark);
    // Glass with a light streak, behind a cross bar.
    canvas_fill_rect(c, 9, 6, 14, 17, frame);
    canvas_fill_rect(c, 11, 8, 10, 13, glass);
    canvas_fill_rect(c, 11, 8, 10, 2, glass_dark);
    for (int i = 0; i < 5; i++)
        canvas_put(c, 13 + i, 17 - i, glass_light);
    canvas_fill_rect(c, 15, 8, 2, 13, frame);
    canvas_fill_rect(c, 11, 14, 10, 1, frame);
    frame_rect(c, 9, 6, 14, 17, frame_dark);
    // Flower box under the sill.
    canvas_fill_rect(c, 8, 23, 16, 4, art_colour(ctx, "wood"));
    canvas_fill_rect(c, 8, 26, 16, 1, frame_dark);
    Rgb flower[2] = {art_colour(ctx, "petal_red"), art_colour(ctx, "petal_yellow")};
    for (int i = 0; i < 7; i++) {
        canvas_put(c, 9 + i * 2, 22, art_colour(ctx, "leaf"));
        canvas_put(c, 10 + i * 2, 21, flower[i % 2]);
    }
}

// door wood|arch: a plank door in a wooden frame, or under a stone arch.
void op_door(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    bool arch = std::string_view(step_word(step, 0)) == "arch";
    Rgb frame_dark = art_colour(ctx, "wood_dark");
    if (arch) {
        Rgb voussoir = art_colour(ctx, "stone_light");
        Rgb dark = art_colour(ctx, "mortar");
        fill_ellipse(c, 16, 12, 11, 9, dark);
        canvas_fill_rect(c, 5, 12, 22, 20, dark);
        fill_ellipse(c, 16, 12, 10, 8, voussoir);
        canvas_fill_rect(c, 6, 12, 20, 20, voussoir);
        fill_ellipse(c, 16, 13, 8, 7, dark);
        canvas_fill_rect(c, 8, 13, 16, 19, dark);
        Canvas leaf = canvas_make(c.w, c.h, MASK_RGB);
        door_leaf(ctx, leaf, 9, 7, 14, 25);
        // Only the part of the leaf inside the opening.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                float nx = (x + 0.5f - 16) / 7.0f, ny = (y + 0.5f - 14) / 6.0f;
                bool inside = x >= 9 && x < 23 && (y >= 14 || nx * nx + ny * ny <= 1.0f);
                if (inside && !(canvas_get(leaf, x, y) == MASK_RGB))
                    canvas_put(c, x, y, canvas_get(leaf, x, y));
            }
        canvas_fill_rect(c, 14, 3, 4, 3, art_colour(ctx, "stone_hi"));  // keystone
        return;
    }
    canvas_fill_rect(c, 7, 4, 18, 28, art_colour(ctx, "frame"));
    frame_rect(c, 7, 4, 18, 28, frame_dark);
    door_leaf(ctx, c, 9, 6, 14, 26);
    canvas_fill_rect(c, 6, 30, 20, 2, art_colour(ctx, "stone"));  // door step
    canvas_fill_rect(c, 6, 30, 20, 1, art_colour(ctx, "stone_light"));
}

// fence h|v|post: a wooden fence running across, running down, or one post.
void op_fence(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    std::string_view kind = step_word(step, 0);
    Rgb dark = art_colour(ctx, "wood_dark");
    Rgb mid = art_colour(ctx, "wood");
    Rgb light = art_colour(ctx, "wood_light");
    Rgb hi = art_colour(ctx, "wood_hi");
    Rgb shadow = art_colour(ctx, "shadow");
    auto post = [&](int x, int y) {
        // A post four pixels wide with a lit cap, seen slightly from above.
        for (int j = 0; j < 16; j++)
            if ((j + x) % 2 == 0)
                canvas_put(c, x + 4, y + j + 2, shadow);
        canvas_fill_rect(c, x, y, 4, 16, mid);
        canvas_fill_rect(c, x, y, 1, 16, light);
        canvas_fill_rect(c, x + 3, y, 1, 16, dark);
        canvas_fill_rect(c, x, y, 4, 2, hi);
        canvas_fill_rect(c, x, y + 15, 4, 1, dark);
    };
    if (kind == "h") {
        for (int x = 0; x < c.w; x++) {
            for (int rail = 0; rail < 2; rail++) {
                int y = 12 + rail * 7;
                canvas_put(c, x, y, hi);
                canvas_put(c, x, y + 1, mid);
                canvas_put(c, x, y + 2, dark);
                if ((x & 1) == 0)
                    canvas_put(c, x, y + 4, shadow);
            }
        }
        post(6, 8);
        post(22, 8);
    } else if (kind == "v") {
        for (int y = 0; y < c.h; y++) {
            canvas_put(c, 14, y, light);
            canvas_put(c, 15, y, mid);
            canvas_put(c, 16, y, mid);
            canvas_put(c, 17, y, dark);
            if ((y & 1) == 0)
                canvas_put(c, 18, y, shadow);
        }
        post(14, 0);
        post(14, 16);
    } else if (kind == "post") {
        post(14, 8);
    } else {
        art_fail(ctx, "fence: kind must be h, v or post");
    }
}
