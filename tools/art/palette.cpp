// Palette file reader: checks every line and refuses duplicates.
#include "tools/art/palette.h"

#include <cstdio>
#include <cstring>

// Keeps named colours in a fixed table and finds them by exact, case-sensitive name with a scan
// from the front. The loader gives read_word_lines a callback that checks one line at a time and
// appends it, using the same lookup to refuse a repeated name. A found entry is a pointer into the
// palette itself, so it must not outlive it.
const PaletteEntry* palette_find(const Palette& p, const char* name) {
    for (int i = 0; i < p.count; i++)
        if (std::strcmp(p.entry[i].name, name) == 0)
            return &p.entry[i];
    return nullptr;
}

int palette_load(const char* path, Palette& out, char* error, int error_size) {
    // Entries are appended as lines are read, so a failed load leaves those before the refused
    // line in place.
    out.count = 0;
    return read_word_lines(path, error, error_size, [&](int, const LineWords& words, char* why, int why_size) {
        int rgb[3] = {};
        bool ok = !words.too_long && words.count == 4;
        for (int i = 0; ok && i < 3; i++)
            ok = parse_int(words.word[i + 1], rgb[i]) && rgb[i] >= 0 && rgb[i] <= 255;
        if (!ok) {
            std::snprintf(why, why_size, "expected: name red green blue (0..255)");
            return false;
        }
        if (palette_find(out, words.word[0]) != nullptr) {
            std::snprintf(why, why_size, "colour %s named twice", words.word[0]);
            return false;
        }
        if (out.count == PALETTE_MAX) {
            std::snprintf(why, why_size, "more than %d colours", PALETTE_MAX);
            return false;
        }
        PaletteEntry& e = out.entry[out.count++];
        std::snprintf(e.name, sizeof e.name, "%s", words.word[0]);
        e.colour = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
        return true;
    });
}
