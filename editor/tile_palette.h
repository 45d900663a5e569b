// The tile palette: every tile of the tile set in a grid over the editor,
// and which tile a click picks.
#pragma once

constexpr int PALETTE_TILES = 75;  // tiles 0 to 74
constexpr int PALETTE_COLUMNS = 15;
constexpr int PALETTE_PITCH = 36;  // a 32-pixel tile and a 4-pixel gap
constexpr int PALETTE_X = 50;
constexpr int PALETTE_Y = 120;

struct PalettePlace {
    int x, y;  // the tile's top-left corner on the screen
};

// Where tile `tile` (0 to 74) is drawn.
PalettePlace palette_place(int tile);

// The tile under screen point (sx, sy); -1 for a gap or outside the grid.
int palette_tile_at(int sx, int sy);
