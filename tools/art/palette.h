// The named colours of the art, read from data/palette.txt: one
// "name red green blue" per line.
#pragma once

#include "tools/art/canvas.h"
#include "tools/art/text_lines.h"

constexpr int PALETTE_MAX = 192;

struct PaletteEntry {
    char name[WORD_LEN] = {};
    Rgb colour;
};

struct Palette {
    int count = 0;
    PaletteEntry entry[PALETTE_MAX];
};

// 0 on success; -1 with a message in `error` (size `error_size`) otherwise.
int palette_load(const char* path, Palette& out, char* error, int error_size);
// The entry named `name`, or null.
const PaletteEntry* palette_find(const Palette& p, const char* name);
