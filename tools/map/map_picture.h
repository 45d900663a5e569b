// A whole map as one picture, drawn by the game's own renderer: the frames
// the game draws for a set of scroll positions that together show every
// cell, each cell copied from a frame that shows it whole. No players are
// drawn; blocked cells may be tinted.
#pragma once

#include "world/map_image.h"

#include <allegro.h>

// Pixels per cell in the picture: cells are drawn at their own size.
constexpr int PICTURE_CELL = CELL_SIZE;

// The picture of `image` (width x height cells of 32 pixels) at the current
// colour depth, drawn with the tile set in `tileset_data` (game/program.h)
// and the layers whose flag in `visible` is 1; with `tint_collision`, the
// blocked cells tinted red. Null when the map's size is not a valid one or
// memory ran out. The caller destroys it.
BITMAP* draw_map_picture(const MapImage& image, const LayerFlags& visible, bool tint_collision);

// The scroll position of the game's view whose top-left screen pixel shows
// the top-left pixel of cell (column, row).
int32_t view_x_for_column(int column);
int32_t view_y_for_row(int row);
