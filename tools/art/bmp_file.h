// Writes a canvas as an uncompressed 24-bit BMP, the form the `dat` tool reads.
#pragma once

#include "tools/art/canvas.h"

// 0 on success, -1 when the file cannot be written or the canvas is empty.
int bmp_write(const char* path, const Canvas& c);
