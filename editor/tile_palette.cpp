// The palette's grid: 15 tiles a row, row by row.
#include "editor/tile_palette.h"

#include "world/world.h"

// Tile 17 is column 2 of row 1, so its corner is (50 + 72, 120 + 36) = (122, 156).
PalettePlace palette_place(int tile) {
    return {PALETTE_X + PALETTE_PITCH * (tile % PALETTE_COLUMNS), PALETTE_Y + PALETTE_PITCH * (tile / PALETTE_COLUMNS)};
}

int palette_tile_at(int sx, int sy) {
    if (sx < PALETTE_X || sy < PALETTE_Y)
        return -1;
    const int column = (sx - PALETTE_X) / PALETTE_PITCH;
    const int row = (sy - PALETTE_Y) / PALETTE_PITCH;
    // A column past the last must be refused here, or column 15 of row 0 would pass for tile 15 in
    // the next row; rows too far down fail the tile test below.
    if (column >= PALETTE_COLUMNS || (sx - PALETTE_X) % PALETTE_PITCH >= CELL_SIZE ||
        (sy - PALETTE_Y) % PALETTE_PITCH >= CELL_SIZE)
        return -1;
    const int tile = column + row * PALETTE_COLUMNS;
    return tile < PALETTE_TILES ? tile : -1;
}
