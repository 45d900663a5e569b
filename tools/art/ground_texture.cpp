// Grass, water and earth textures: wrapped noise in three tones plus
// scattered details, all repeating every 32 pixels.
#include "tools/art/ground_texture.h"

#include "tools/art/colour.h"
#include "tools/art/noise.h"

#include <cmath>

// A tile of wrapped noise from two octaves, dithered into three tones
// (dark below `low`, light above `high`).
static Canvas mottled(const Rgb tone[3], uint32_t seed, float low, float high) {
    Canvas c = canvas_make(TILE_PX, TILE_PX, tone[1]);
    for (int y = 0; y < TILE_PX; y++)
        for (int x = 0; x < TILE_PX; x++) {
            float n = smooth_noise(x, y, 8, TILE_PX, seed) * 0.6f + smooth_noise(x, y, 4, TILE_PX, seed + 7) * 0.4f;
            n += (dither_threshold(x, y) - 0.5f) * 0.18f;
            canvas_put(c, x, y, tone[n < low ? 0 : n < high ? 1 : 2]);
        }
    return c;
}

Canvas grass_texture(ArtContext& ctx, uint32_t seed, int blades) {
    Rgb tone[3] = {art_colour(ctx, "grass_dark"), art_colour(ctx, "grass"), art_colour(ctx, "grass_light")};
    Rgb tip = art_colour(ctx, "grass_tip");
    Rgb deep = art_colour(ctx, "grass_deep");
    Canvas c = mottled(tone, seed, 0.24f, 0.74f);
    // Blades: a light tip over a dark root, leaning a little.
    for (int k = 0; k < blades; k++) {
        int bx = static_cast<int>(hash_point(k, 1, seed) % TILE_PX);
        int by = static_cast<int>(hash_point(k, 2, seed) % TILE_PX);
        int lean = static_cast<int>(hash_point(k, 3, seed) % 3) - 1;
        canvas_put_wrap(c, bx, by + 2, deep);
        canvas_put_wrap(c, bx + 1, by + 2, tone[0]);
        canvas_put_wrap(c, bx, by + 1, tone[2]);
        canvas_put_wrap(c, bx + lean, by, k % 3 == 0 ? tip : tone[2]);
    }
    return c;
}

Canvas water_texture(ArtContext& ctx, uint32_t seed) {
    Rgb tone[3] = {art_colour(ctx, "water_deep"), art_colour(ctx, "water"), art_colour(ctx, "water_light")};
    Rgb glint = art_colour(ctx, "water_glint");
    // Open water has no light patches: those are the ripples.
    const Rgb body[3] = {tone[0], tone[1], tone[1]};
    Canvas c = mottled(body, seed, 0.27f, 0.84f);
    // Ripples: short light dashes with a dark trough beneath.
    for (int k = 0; k < 9; k++) {
        int rx = static_cast<int>(hash_point(k, 5, seed) % TILE_PX);
        int ry = static_cast<int>(hash_point(k, 6, seed) % TILE_PX);
        int len = 3 + static_cast<int>(hash_point(k, 7, seed) % 4);
        for (int i = 0; i < len; i++) {
            bool end = i == 0 || i == len - 1;
            canvas_put_wrap(c, rx + i, ry, end ? tone[2] : glint);
            if (!end)
                canvas_put_wrap(c, rx + i, ry + 1, tone[0]);
        }
    }
    return c;
}

Canvas dirt_texture(ArtContext& ctx, uint32_t seed) {
    Rgb tone[3] = {art_colour(ctx, "dirt_dark"), art_colour(ctx, "dirt"), art_colour(ctx, "dirt_light")};
    Rgb stone = art_colour(ctx, "pebble");
    Rgb stone_dark = art_colour(ctx, "dirt_dark");
    Canvas c = mottled(tone, seed, 0.3f, 0.72f);
    for (int k = 0; k < 7; k++) {
        int sx = static_cast<int>(hash_point(k, 8, seed) % TILE_PX);
        int sy = static_cast<int>(hash_point(k, 9, seed) % TILE_PX);
        canvas_put_wrap(c, sx, sy, stone);
        canvas_put_wrap(c, sx + 1, sy + 1, stone_dark);
        if (k % 2 == 0) {
            canvas_put_wrap(c, sx + 1, sy, stone);
            canvas_put_wrap(c, sx + 2, sy + 1, stone_dark);
        }
    }
    return c;
}

void paving(Canvas& c, uint32_t seed, int cell, const Rgb tones[4], Rgb mortar) {
    if (cell < 4 || TILE_PX % cell != 0)
        return;
    const int cells = TILE_PX / cell;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            // Nearest and second-nearest stone centres on a jittered, wrapped grid.
            float best = 1e9f, second = 1e9f, bx = 0, by = 0;
            int best_cell = 0;
            for (int gy = -1; gy <= cells; gy++)
                for (int gx = -1; gx <= cells; gx++) {
                    int wx = (gx + cells) % cells, wy = (gy + cells) % cells;
                    float px = gx * cell + cell * (0.2f + hash_unit(wx, wy, seed) * 0.6f);
                    float py = gy * cell + cell * (0.2f + hash_unit(wx, wy, seed + 3) * 0.6f);
                    float d = std::hypot(x + 0.5f - px, y + 0.5f - py);
                    if (d < best) {
                        second = best;
                        best = d;
                        bx = px;
                        by = py;
                        best_cell = wx + wy * cells;
                    } else if (d < second) {
                        second = d;
                    }
                }
            if (second - best < 1.3f) {
                canvas_put(c, x, y, mortar);
                continue;
            }
            float light = 0.5f - (x + 0.5f - bx) * 0.45f / cell - (y + 0.5f - by) * 0.6f / cell;
            light += (hash_unit(best_cell, 0, seed + 9) - 0.5f) * 0.3f;
            light += (dither_threshold(x, y) - 0.5f) * 0.2f;
            if (second - best < 2.3f && y + 0.5f > by)
                light -= 0.3f;  // the lower rim of each stone lies in shadow
            canvas_put(c, x, y, tones[light < 0.25f ? 0 : light < 0.55f ? 1 : light < 0.8f ? 2 : 3]);
        }
}

void boards(Canvas& c, bool down, int board, const Rgb tones[4], Rgb gap) {
    if (board < 3 || TILE_PX % board != 0)
        return;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            int across = down ? x : y;  // position across the boards
            int along = down ? y : x;   // position along a board
            int index = across / board;
            int in_board = across % board;
            int end = (along + index * 11) % TILE_PX;  // board ends, staggered
            Rgb p;
            if (in_board == board - 1 || end == 0)
                p = gap;
            else if (in_board == 0)
                p = tones[3];
            else {
                // Grain: noise along the board, a fresh line for every row of pixels.
                float grain = smooth_noise(along, 0, 8, TILE_PX, 31 + across);
                if (in_board == board - 2)
                    grain -= 0.35f;
                grain += (dither_threshold(x, y) - 0.5f) * 0.2f;
                p = tones[grain < 0.3f ? 0 : grain < 0.7f ? 1 : 2];
            }
            if (end == 2 && in_board == board / 2 - 1)
                p = tones[0];  // a nail head near each board end
            canvas_put(c, x, y, p);
        }
}
