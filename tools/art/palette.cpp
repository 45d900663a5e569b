// Palette file reader: checks every line and refuses duplicates.
#include "tools/art/palette.h"

#include <cstdio>
#include <cstring>

const PaletteEntry* palette_find(const Palette& p, const char* name) {
    for (int i = 0; i < p.count; i++)
        if (std::strcmp(p.entry[i].name, name) == 0)
            return &p.entry[i];
    return nullptr;
}

int palette_load(const char* path, Palette& out, char* error, int error_size) {
    out.count = 0;
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        std::snprintf(error, error_size, "%s: cannot open", path);
        return -1;
    }
    char line[512];
    LineWords words;
    int line_no = 0;
    int result = 0;
    while (result == 0 && std::fgets(line, sizeof line, f) != nullptr) {
        line_no++;
        split_words(line, words);
        if (words.count == 0)
            continue;
        int rgb[3] = {};
        bool ok = !words.too_long && words.count == 4;
        for (int i = 0; ok && i < 3; i++)
            ok = parse_int(words.word[i + 1], rgb[i]) && rgb[i] >= 0 && rgb[i] <= 255;
        if (!ok) {
            std::snprintf(error, error_size, "%s:%d: expected: name red green blue (0..255)", path, line_no);
            result = -1;
        } else if (palette_find(out, words.word[0]) != nullptr) {
            std::snprintf(error, error_size, "%s:%d: colour %s named twice", path, line_no, words.word[0]);
            result = -1;
        } else if (out.count == PALETTE_MAX) {
            std::snprintf(error, error_size, "%s:%d: more than %d colours", path, line_no, PALETTE_MAX);
            result = -1;
        } else {
            PaletteEntry& e = out.entry[out.count++];
            std::snprintf(e.name, sizeof e.name, "%s", words.word[0]);
            e.colour = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
        }
    }
    std::fclose(f);
    return result;
}
