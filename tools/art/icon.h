// The program's icon for desktops: a small scene laid out from tiles of the
// tile set, and the sizes desktops ask for.
#pragma once

#include "tools/art/art_sources.h"
#include "tools/art/rgba_picture.h"

#include <array>

// Edge lengths in pixels of the icon files, each one square picture in the
// icon theme's NxN/apps folder.
constexpr std::array<int, 8> ICON_SIZES = {16, 22, 24, 32, 48, 64, 128, 256};

// The scene at its drawn size (its tiles at 32 pixels a cell), fully
// transparent where no tile covers it. 0 on success; -1 with a message in
// `error` when a tile cannot be drawn.
int icon_draw(const ArtSources& sources, RgbaPicture& out, char* error, int error_size);
