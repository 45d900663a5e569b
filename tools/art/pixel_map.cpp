// Pixel map reader and painter.
#include "tools/art/pixel_map.h"

#include <cstdio>
#include <cstring>

// Turns a text picture into a grid of key characters plus a legend of colours, then paints it. The
// loader sends each line to the legend or the row reader, which append to the map, and checks the
// finished grid against the legend. Colours are resolved through the palette while loading, so
// drawing needs only the map. Cells keep their characters, and this lookup, used by both loading
// and drawing, links a character to its colour.
static int legend_index(const PixelMap& m, char key) {
    for (int i = 0; i < m.legend_count; i++)
        if (m.key[i] == key)
            return i;
    return -1;
}

// "legend C colour": adds one key; false with a message otherwise.
static bool read_legend(const char* line, const Palette& palette, PixelMap& m, char* error, int error_size) {
    LineWords words;
    split_words(line, words);
    // The key must be exactly one character. A '#' cannot be a key, because split_words takes it
    // as the start of a comment and the word count then falls short.
    if (words.too_long || words.count != 3 || std::strlen(words.word[1]) != 1) {
        std::snprintf(error, error_size, "expected: legend C colour");
        return false;
    }
    char key = words.word[1][0];
    if (legend_index(m, key) >= 0 || m.legend_count == LEGEND_MAX) {
        std::snprintf(error, error_size, "legend '%c' repeated or too many keys", key);
        return false;
    }
    // The word "mask" is tested before the palette is asked, so a palette colour of that name
    // would not be used here.
    Rgb colour = MASK_RGB;
    if (std::strcmp(words.word[2], "mask") != 0) {
        const PaletteEntry* e = palette_find(palette, words.word[2]);
        if (e == nullptr) {
            std::snprintf(error, error_size, "unknown colour %s", words.word[2]);
            return false;
        }
        colour = e->colour;
    }
    m.key[m.legend_count] = key;
    m.colour[m.legend_count] = colour;
    m.legend_count++;
    return true;
}

// "|cells|": appends one row; false with a message otherwise.
static bool read_row(const char* line, PixelMap& m, char* error, int error_size) {
    const char* start = line + 1;
    const char* end = std::strchr(start, '|');
    if (end == nullptr) {
        std::snprintf(error, error_size, "row without closing '|'");
        return false;
    }
    // The width is the distance between the bars: "|ab.|" gives 3. Text after the closing bar is
    // ignored.
    int w = static_cast<int>(end - start);
    if (w < 1 || w > PIXEL_MAP_MAX || m.h == PIXEL_MAP_MAX) {
        std::snprintf(error, error_size, "rows must be 1 to %d wide, at most %d rows", PIXEL_MAP_MAX, PIXEL_MAP_MAX);
        return false;
    }
    // The first row sets the width and later ones must match it, so w holds for the whole grid.
    if (m.h > 0 && w != m.w) {
        std::snprintf(error, error_size, "row of width %d, earlier rows %d", w, m.w);
        return false;
    }
    m.w = w;
    // Only w characters are copied and no NUL is added, so a row must be read by width and not as
    // a string.
    std::memcpy(m.cell[m.h], start, w);
    m.h++;
    return true;
}

int pixel_map_load(const char* path, const Palette& palette, PixelMap& out, char* error, int error_size) {
    out = PixelMap{};
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        std::snprintf(error, error_size, "%s: cannot open", path);
        return -1;
    }
    char line[512];
    char why[200] = {};
    int line_no = 0;
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, f) != nullptr) {
        line_no++;
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '|')
            ok = read_row(p, out, why, sizeof why);
        else if (std::strncmp(p, "legend", 6) == 0)
            ok = read_legend(p, palette, out, why, sizeof why);
        else if (*p != '#' && *p != '\n' && *p != '\r' && *p != '\0') {
            std::snprintf(why, sizeof why, "expected a legend line or a |row|");
            ok = false;
        }
    }
    std::fclose(f);
    // Cells are checked only after the whole file is read, so legend lines may stand below the
    // rows that use them.
    for (int y = 0; ok && y < out.h; y++)
        for (int x = 0; ok && x < out.w; x++)
            if (legend_index(out, out.cell[y][x]) < 0) {
                std::snprintf(why, sizeof why, "character '%c' at row %d has no legend", out.cell[y][x], y + 1);
                // Zero selects the message without a line number: the fault is named by its
                // picture row, and line_no would point at the last line read.
                line_no = 0;
                ok = false;
            }
    if (ok && out.h == 0) {
        std::snprintf(why, sizeof why, "no rows");
        ok = false;
    }
    if (!ok) {
        if (line_no > 0)
            std::snprintf(error, error_size, "%s:%d: %s", path, line_no, why);
        else
            std::snprintf(error, error_size, "%s: %s", path, why);
        return -1;
    }
    return 0;
}

void pixel_map_draw(Canvas& c, const PixelMap& map, int x, int y, bool mirror) {
    for (int j = 0; j < map.h; j++)
        for (int i = 0; i < map.w; i++) {
            int k = legend_index(map, map.cell[j][i]);
            if (k < 0 || map.colour[k] == MASK_RGB)
                continue;
            // Mirroring changes only the target column: in a map 5 wide, column 0 lands at x + 4
            // and column 4 at x.
            int dx = mirror ? map.w - 1 - i : i;
            canvas_put(c, x + dx, y + j, map.colour[k]);
        }
}
