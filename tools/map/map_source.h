// Map sources: the readable text a shipped map is kept in, turned into a
// map. A source names its size, gives each tile a one-character key, and
// draws each layer and the collision grid as a grid of those characters:
//
//   # comment lines start with '#'
//   size 26 25
//   key . 0 grass          (character, tile number, a name for the reader)
//   key ~ 19 open water
//   layer 1                (then exactly `height` lines of `width` keys)
//   ...
//   collision              ('#' blocked, '.' free; `height` lines)
//   ...
//
// A layer that the source leaves out is empty (tile 0 everywhere), a
// missing collision grid leaves every cell free. Everything here works on
// memory buffers.
#pragma once

#include "world/map_image.h"

#include <cstddef>
#include <string>

constexpr char COLLISION_BLOCKED = '#';
constexpr char COLLISION_FREE = '.';

// Reads the source `text` into `image`. 0 on success; -1 with a one-line
// reason ("line 12: ...") in *message, and `image` untouched, on anything
// that is not a whole, valid map.
int parse_map_source(const char* text, size_t length, MapImage& image, std::string* message);
