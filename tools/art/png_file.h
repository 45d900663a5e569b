// Writes a picture with alpha as a PNG file: 8-bit RGBA, no interlace, the
// image data in stored (uncompressed) deflate blocks, so no compressor is
// needed. Icons are small; the files stay a few hundred kilobytes at most.
#pragma once

#include "tools/art/rgba_picture.h"

#include <cstdint>
#include <vector>

// The whole file in memory; empty for an empty picture.
std::vector<uint8_t> png_encode(const RgbaPicture& p);
// 0 on success, -1 when the picture is empty or the file cannot be written.
int png_write(const char* path, const RgbaPicture& p);
