// Drawing datafile items into the back buffer, only when the item exists.
#pragma once

#include <allegro.h>

#include "ui/datafile_picture.h"

// Draws item `index` of `data` with draw_sprite (masked) at (x, y), mirrored
// left to right when `mirrored` is true. Nothing is drawn when the table has
// no bitmap at that index or its colour depth differs from the back buffer's.
void draw_item(const DATAFILE* data, int index, int x, int y, bool mirrored = false);
