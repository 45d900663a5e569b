// The art builder's PNG writer, read back with libpng (which checks every
// chunk's CRC and the zlib stream's Adler-32), and the picture scaling the
// icon sizes are made with.
#include "tools/art/png_file.h"
#include "tools/art/rgba_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A picture whose every pixel differs from its neighbours in each channel,
// so a swapped channel, a shifted row or a lost byte shows.
RgbaPicture pattern(int w, int h) {
    RgbaPicture p = rgba_make(w, h, {});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.px[static_cast<size_t>(y) * w + x] = {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 5 + 3),
                                                    static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(255 - x - 2 * y)};
    return p;
}

struct Decoded {
    bool ok = false;
    std::string error;
    RgbaPicture picture;
};

Decoded decode_with_libpng(const std::vector<uint8_t>& bytes) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        d.error = image.message;
        return d;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        d.error = image.message;
        png_image_free(&image);
        return d;
    }
    d.picture = rgba_make(static_cast<int>(image.width), static_cast<int>(image.height), {});
    for (size_t i = 0; i < d.picture.px.size(); i++)
        d.picture.px[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
    d.ok = true;
    return d;
}

TEST(PngFile, LibpngReadsBackEveryPixel) {
    // 1 x 1; one row; rows of an odd byte count; exactly one full stored
    // block (255 rows of a filter byte and 64 pixels: 65535 bytes); one row
    // more, so a second block begins; several blocks (the largest icon).
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {37, 1}, {3, 5}, {64, 255}, {64, 256}, {256, 256}};
    for (const Size& s : sizes) {
        const RgbaPicture original = pattern(s.w, s.h);
        const Decoded d = decode_with_libpng(png_encode(original));
        ASSERT_TRUE(d.ok) << s.w << "x" << s.h << ": " << d.error;
        ASSERT_EQ(d.picture.w, s.w);
        ASSERT_EQ(d.picture.h, s.h);
        EXPECT_TRUE(d.picture.px == original.px) << s.w << "x" << s.h;
    }
}

// Layout of the encoded file: signature, then IHDR (length, type, 13 bytes,
// CRC), then IDAT (length, type, the zlib stream, CRC), then IEND.
constexpr size_t IHDR_CRC_AT = 8 + 4 + 4 + 13;
constexpr size_t IDAT_TYPE_AT = IHDR_CRC_AT + 4 + 4;
constexpr size_t IEND_CHUNK_SIZE = 12;

// The IDAT chunk's CRC computed again, with zlib, after its bytes changed.
void mend_idat_crc(std::vector<uint8_t>& png) {
    const size_t crc_at = png.size() - IEND_CHUNK_SIZE - 4;
    const uLong crc = crc32(0L, png.data() + IDAT_TYPE_AT, static_cast<uInt>(crc_at - IDAT_TYPE_AT));
    for (int i = 0; i < 4; i++)
        png[crc_at + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

TEST(PngFile, DamageIsCaughtByTheChecksums) {
    // Shows that the chunk CRCs and the stream's Adler-32 written are the
    // real ones: libpng and zlib must notice each kind of damage.
    const std::vector<uint8_t> good = png_encode(pattern(20, 20));
    ASSERT_TRUE(decode_with_libpng(good).ok);

    std::vector<uint8_t> bad_header_crc = good;
    bad_header_crc[IHDR_CRC_AT] ^= 0x01;
    EXPECT_FALSE(decode_with_libpng(bad_header_crc).ok) << "IHDR CRC";

    // A pixel byte changed with the chunk's CRC made to match: only the
    // stream's Adler-32 (the 4 bytes before the IDAT CRC) can tell.
    std::vector<uint8_t> bad_pixel = good;
    bad_pixel[bad_pixel.size() - IEND_CHUNK_SIZE - 4 - 4 - 10] ^= 0x01;
    mend_idat_crc(bad_pixel);
    EXPECT_FALSE(decode_with_libpng(bad_pixel).ok) << "image data under a matching CRC";

    std::vector<uint8_t> mended = good;
    mend_idat_crc(mended);
    EXPECT_TRUE(mended == good) << "the IDAT CRC written is zlib's CRC-32";
}

TEST(PngFile, RefusesAnEmptyPictureAndAnUnwritablePath) {
    EXPECT_TRUE(png_encode(RgbaPicture{}).empty());
    const std::string path = ::testing::TempDir() + "/png_empty.png";
    std::remove(path.c_str());
    EXPECT_EQ(png_write(path.c_str(), RgbaPicture{}), -1);
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << "no file for an empty picture";
    EXPECT_EQ(png_write("/nonexistent-folder/icon.png", pattern(2, 2)), -1);

    ASSERT_EQ(png_write(path.c_str(), pattern(4, 3)), 0);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    EXPECT_TRUE(bytes == png_encode(pattern(4, 3))) << "the file holds exactly the encoded bytes";
    std::remove(path.c_str());
}

TEST(RgbaScale, SmallerAveragesTheCoveredAreaByOpacity) {
    const Rgba red{200, 0, 0, 255};
    const Rgba blue{0, 0, 100, 255};
    const Rgba clear{};
    struct Case {
        const char* what;
        std::vector<Rgba> source;  // 2 x 2
        Rgba expected;             // scaled to 1 x 1
    } cases[] = {
        {"one colour stays", {red, red, red, red}, red},
        {"two colours mix evenly", {red, blue, blue, red}, {100, 0, 50, 255}},
        // Transparent pixels lend no colour: half covered gives the colour
        // at half opacity, not a darker colour.
        {"transparent half keeps the colour", {red, clear, clear, red}, {200, 0, 0, 128}},
        {"all transparent stays transparent", {clear, clear, clear, clear}, clear},
    };
    for (const Case& c : cases) {
        RgbaPicture p = rgba_make(2, 2, {});
        p.px = c.source;
        const RgbaPicture s = rgba_scale(p, 1, 1);
        ASSERT_EQ(s.w, 1) << c.what;
        EXPECT_EQ(s.px[0], c.expected) << c.what << ": got " << int(s.px[0].r) << "," << int(s.px[0].g) << ","
                                       << int(s.px[0].b) << "," << int(s.px[0].a);
    }
}

TEST(RgbaScale, FractionalStepsWeighTheOverlap) {
    // Three columns into two: each new pixel covers one and a half old ones,
    // so the middle column counts one third for each of them.
    RgbaPicture p = rgba_make(3, 1, {});
    p.px = {{90, 0, 0, 255}, {0, 90, 0, 255}, {0, 0, 90, 255}};
    const RgbaPicture s = rgba_scale(p, 2, 1);
    ASSERT_EQ(s.w, 2);
    EXPECT_EQ(s.px[0], (Rgba{60, 30, 0, 255}));
    EXPECT_EQ(s.px[1], (Rgba{0, 30, 60, 255}));
}

TEST(RgbaScale, LargerRepeatsWholePixels) {
    const RgbaPicture p = pattern(3, 2);
    const RgbaPicture s = rgba_scale(p, 6, 4);
    ASSERT_EQ(s.w, 6);
    ASSERT_EQ(s.h, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++)
            EXPECT_EQ(rgba_get(s, x, y), rgba_get(p, x / 2, y / 2)) << x << "," << y;
    EXPECT_TRUE(rgba_scale(p, 3, 2).px == p.px) << "the same size is an exact copy";
}

TEST(RgbaScale, RefusesSizesOutsideTheCanvasLimits) {
    const RgbaPicture p = pattern(4, 4);
    const int bad_sizes[][2] = {{0, 4}, {4, 0}, {-1, 4}, {CANVAS_MAX_W + 1, 4}};
    for (const auto& size : bad_sizes)
        EXPECT_EQ(rgba_scale(p, size[0], size[1]).w, 0) << size[0] << "x" << size[1];
    EXPECT_EQ(rgba_scale(RgbaPicture{}, 4, 4).w, 0);
}

}  // namespace
