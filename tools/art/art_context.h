// What a drawing step can reach while it draws one item: the palette, the
// data folder for pixel maps, and the first error met.
#pragma once

#include "tools/art/art_script.h"
#include "tools/art/canvas.h"
#include "tools/art/palette.h"
#include "tools/art/pixel_map.h"

constexpr int ART_ERROR_LEN = 320;

struct ArtContext {
    const Palette* palette = nullptr;
    const char* data_dir = "";
    bool failed = false;
    char error[ART_ERROR_LEN] = {};
};

// Keeps the first failure; later ones are dropped.
void art_fail(ArtContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The palette colour `name`; an unknown name fails the item and gives grey.
Rgb art_colour(ArtContext& ctx, const char* name);
// Argument `index` of the step as an int within lo..hi; a missing argument
// gives `fallback`, a malformed or out-of-range one fails the item.
int step_int(ArtContext& ctx, const ArtStep& step, int index, int fallback, int lo, int hi);
// Argument `index` as text, "" when missing.
const char* step_word(const ArtStep& step, int index);
// Loads data/sprites/NAME.txt; false (and the item failed) when it cannot.
bool art_pixel_map(ArtContext& ctx, const char* name, PixelMap& out);
