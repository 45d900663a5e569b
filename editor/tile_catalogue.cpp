// Reading the tile catalogue's lines.
#include "editor/tile_catalogue.h"

#include <cstdio>
#include <cstring>

namespace {

char catalogue_file[512] = "tile_catalogue.txt";

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// One line of `len` characters.
int parse_line(const char* line, std::size_t len, TileCatalogue& catalogue) {
    // Anything that breaks the entry's form returns 0 before the catalogue is touched, so a bad
    // line never disturbs a name read earlier.
    std::size_t i = 0;
    while (i < len && blank(line[i]))
        i++;
    int tile = 0, digits = 0;
    // At most three digits are taken, so tile stays at or below 999 and cannot overflow; a fourth
    // digit then fails the blank test below.
    while (i < len && line[i] >= '0' && line[i] <= '9' && digits < 3) {
        tile = tile * 10 + (line[i] - '0');
        i++;
        digits++;
    }
    // The length is tested before line[i] and line[i + 1] are read, since the line has no
    // terminator of its own to stop at.
    if (digits == 0 || tile >= TILE_CATALOGUE_TILES || i + 1 >= len || !blank(line[i]) || !blank(line[i + 1]))
        return 0;
    while (i < len && blank(line[i]))
        i++;
    // A single blank belongs to the name: in "07  Stone wall  solid" the name runs from index 4 up
    // to 14, which gives "Stone wall" for tile 7.
    std::size_t end = i;
    while (end < len && !(blank(line[end]) && end + 1 < len && blank(line[end + 1])))
        end++;
    while (end > i && blank(line[end - 1]))
        end--;
    if (end == i)
        return 0;
    auto& name = catalogue.names[static_cast<std::size_t>(tile)];
    std::size_t n = 0;
    for (; n < end - i && n + 1 < name.size(); n++)
        name[n] = line[i + n];
    name[n] = '\0';
    return 1;
}

}  // namespace

int tile_catalogue_parse(const char* text, std::size_t size, TileCatalogue& catalogue) {
    catalogue = TileCatalogue{};
    int named = 0;
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && text[end] != '\n' && text[end] != '\r')
            end++;
        named += parse_line(text + start, end - start, catalogue);
        // With CR LF line ends the LF begins an empty line, which parse_line turns down for want
        // of digits.
        start = end + 1;
    }
    // Filled names are counted, not accepted lines, so a tile listed twice counts once; its later
    // line has overwritten the earlier.
    int count = 0;
    for (const auto& name : catalogue.names)
        count += name[0] != '\0' ? 1 : 0;
    return named > 0 ? count : 0;
}

int tile_catalogue_load(const char* path, TileCatalogue& catalogue) {
    catalogue = TileCatalogue{};
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return -1;
    static char text[16384];  // the catalogue is a few kilobytes; the rest is left unread
    const std::size_t size = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    return tile_catalogue_parse(text, size, catalogue);
}

const char* tile_name(const TileCatalogue& catalogue, int tile) {
    if (tile < 0 || tile >= TILE_CATALOGUE_TILES)
        return "";
    // The pointer leads into the catalogue itself: it lasts only as long as the catalogue, and
    // parsing into that again changes the text.
    return catalogue.names[static_cast<std::size_t>(tile)].data();
}

void set_tile_catalogue_file(const char* path) {
    if (path != nullptr && std::strlen(path) < sizeof catalogue_file)
        std::snprintf(catalogue_file, sizeof catalogue_file, "%s", path);
}

const char* tile_catalogue_file() {
    return catalogue_file;
}
