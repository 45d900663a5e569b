// Hand-drawn pictures as text: data/sprites/NAME.txt holds lines
// "legend C colour" (C one character, colour a palette name or "mask")
// and picture rows "|....|", one character per pixel.
#pragma once

#include "tools/art/canvas.h"
#include "tools/art/palette.h"

constexpr int PIXEL_MAP_MAX = 96;
constexpr int LEGEND_MAX = 40;

struct PixelMap {
    int w = 0;
    int h = 0;
    char cell[PIXEL_MAP_MAX][PIXEL_MAP_MAX] = {};
    int legend_count = 0;
    char key[LEGEND_MAX] = {};
    Rgb colour[LEGEND_MAX];
};

// 0 on success; -1 with a message in `error` otherwise (unknown colour,
// character without legend, rows of different width, too large).
int pixel_map_load(const char* path, const Palette& palette, PixelMap& out, char* error, int error_size);
// Draws the map with its top-left at (x, y), mirrored left to right when
// `mirror` is set; mask cells leave the canvas as it was.
void pixel_map_draw(Canvas& c, const PixelMap& map, int x, int y, bool mirror);
