// 24-bit BMP writer: file header, info header, rows bottom-up padded to 4 bytes.
#include "tools/art/bmp_file.h"

#include <cstdio>

// Stores the low byte first, as BMP requires, whatever the byte order of the machine.
static void put_u16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

static void put_u32(unsigned char* p, unsigned long v) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

int bmp_write(const char* path, const Canvas& c) {
    if (c.w < 1 || c.h < 1)
        return -1;
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes, and (15 + 3) & ~3 gives 16.
    const unsigned long row_bytes = (static_cast<unsigned long>(c.w) * 3 + 3) & ~3ul;
    const unsigned long image_bytes = row_bytes * c.h;
    unsigned char header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    // The pixels start after 14 bytes of file header and 40 of info header. Fields not set here
    // stay zero, which for the compression field means uncompressed.
    put_u32(header + 2, 54 + image_bytes);
    put_u32(header + 10, 54);
    put_u32(header + 14, 40);
    put_u32(header + 18, c.w);
    put_u32(header + 22, c.h);
    put_u16(header + 26, 1);
    put_u16(header + 28, 24);
    put_u32(header + 34, image_bytes);
    put_u32(header + 38, 2835);  // 72 dpi, as image tools expect some value
    put_u32(header + 42, 2835);

    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return -1;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    // Zeroed once so that the padding bytes are written as 0; the pixel loop never touches them
    // within the file's fixed width.
    unsigned char row[CANVAS_MAX_W * 3 + 4] = {};
    for (int y = c.h - 1; y >= 0 && ok; y--) {
        for (int x = 0; x < c.w; x++) {
            Rgb p = canvas_get(c, x, y);
            row[x * 3 + 0] = p.b;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.r;
        }
        ok = std::fwrite(row, 1, row_bytes, f) == row_bytes;
    }
    // Buffered data may reach the disk only on closing, so a full disk can show up here first. The
    // file is closed even after a failed write.
    if (std::fclose(f) != 0)
        ok = false;
    return ok ? 0 : -1;
}
