// Writes the pictures of the end-to-end tests' own datafiles as 24-bit BMP
// files: solid, distinctive colours whose positions the tests look for.
// Usage: fixture_art DIR (writes DIR/t000.bmp .. t074.bmp, DIR/g00.bmp .. g22.bmp).
#include "tests/e2e/fixture_colours.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds solid-colour pictures in memory and writes each one as an uncompressed BMP. main walks
// the tile numbers and then the global item numbers, asks tile or global_item for a Picture, and
// hands it to write_bmp, stopping at the first failure. Pixels are stored row by row from the top,
// so only write_bmp deals with the file's bottom-up order.
struct Picture {
    int w, h;
    std::vector<Rgb> pixels;
    Picture(int width, int height, Rgb fill) : w(width), h(height), pixels(width * height, fill) {}
    // Both corners are inclusive. Only the right and bottom edges are clipped, so x0 and y0 must
    // not be negative.
    void fill_rect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y <= y1 && y < h; y++)
            for (int x = x0; x <= x1 && x < w; x++)
                pixels[y * w + x] = c;
    }
};

void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool write_bmp(const std::string& path, const Picture& p) {
    // Rows are padded to a multiple of 4 bytes, as BMP requires: a width of 5 gives 15 bytes,
    // rounded up to 16.
    const int row = (p.w * 3 + 3) & ~3;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The pixel data starts after 54 bytes of headers, 14 for the file and 40 for the picture.
    put_le(out, 54 + row * p.h, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, p.w, 4);
    put_le(out, p.h, 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, row * p.h, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    for (int y = p.h - 1; y >= 0; y--) {  // bottom row first
        for (int x = 0; x < p.w; x++) {
            const Rgb& c = p.pixels[y * p.w + x];
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (int pad = p.w * 3; pad < row; pad++)
            out.push_back(0);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered data.
    return std::fclose(f) == 0 && ok;
}

Picture global_item(int item) {
    if (item == FIXTURE_FRAME_STAND)
        return Picture(32, 32, FIXTURE_STAND_COLOUR);
    if (item >= 3 && item <= 6)
        return Picture(32, 32, FIXTURE_WALK_COLOURS[item - 3]);
    if (item == FIXTURE_CONSOLE_BACK)
        return Picture(FIXTURE_CONSOLE_W, FIXTURE_CONSOLE_H, FIXTURE_CONSOLE_COLOUR);
    if (item >= FIXTURE_OVERLAY_FIRST && item <= FIXTURE_OVERLAY_LAST) {
        Picture overlay(640, 480, FIXTURE_MASK);
        // Each item's marker sits 20 pixels right of the previous one, so its position tells which
        // overlay is drawn: item 15 gives x 130 to 139.
        const int x = fixture_overlay_marker_x(item);
        overlay.fill_rect(x, FIXTURE_OVERLAY_MARKER_Y, x + 9, FIXTURE_OVERLAY_MARKER_Y + 9, FIXTURE_MARKER_COLOUR);
        return overlay;
    }
    if (item == FIXTURE_TITLE)
        return Picture(640, 480, FIXTURE_TITLE_COLOUR);
    if (item == 22)
        return Picture(640, 480, Rgb{128, 128, 128});
    // Items 0, 1 and 7 end up here.
    return Picture(32, 32, Rgb{96, 96, 96});
}

Picture tile(int n) {
    // Red rises and blue falls by 2 per tile, so neighbours differ. Tile 74 gives red 188 and blue
    // 52; from n = 101 blue would wrap around.
    if (n != 0)
        return Picture(32, 32, Rgb{static_cast<uint8_t>(40 + n * 2), 40, static_cast<uint8_t>(200 - n * 2)});
    // The ground tile carries a marker in its top-left corner, so that a
    // scroll of the uniform default map can be seen.
    Picture ground(32, 32, FIXTURE_GROUND_COLOUR);
    ground.fill_rect(0, 0, FIXTURE_GROUND_MARKER - 1, FIXTURE_GROUND_MARKER - 1, FIXTURE_MARKER_COLOUR);
    return ground;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fixture_art DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    char name[64];
    for (int n = 0; n < 75; n++) {
        std::snprintf(name, sizeof name, "/t%03d.bmp", n);
        // The directory must already exist, since fopen does not create it.
        if (!write_bmp(dir + name, tile(n)))
            return 1;
    }
    for (int item = 0; item < 23; item++) {
        std::snprintf(name, sizeof name, "/g%02d.bmp", item);
        if (!write_bmp(dir + name, global_item(item)))
            return 1;
    }
    return 0;
}
