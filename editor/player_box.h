// Where the game draws a player standing on a cell. The cell under the
// player (the one the collision grid is read at) is not the one his picture
// covers: the walk frame is drawn half a cell left of and a whole cell above
// the point that is tested, so a player walking up to a blocked cell from
// below draws his upper half over it, and one walking down stops a cell
// above it. The map editor outlines this box at the marker while the
// collision grid is edited, so what a blocked cell does can be seen.
#pragma once

#include "editor/map_overview.h"

#include <cstdint>

// The 32 x 32 screen box of a player standing at the middle of cell
// (column, row), as drawn with the editor's view at (view_x, view_y):
// every position whose cell it is draws the player within 16 pixels of it
// each way.
ScreenBox player_box(int column, int row, std::int32_t view_x, std::int32_t view_y);
