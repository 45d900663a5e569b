// The icon scene: a house with a red roof beside a big tree, a path before
// them, drawn as the map would draw those tiles, layer over layer.
#include "tools/art/icon.h"

#include <cstdio>

namespace {

constexpr int CELL = 32;
constexpr int ICON_COLUMNS = 4;
constexpr int ICON_ROWS = 4;
constexpr int NO_TILE = -1;

// Tile numbers per cell, row by row; later layers are drawn masked over
// earlier ones (tile numbers as in data/tile_catalogue.txt).
constexpr int ICON_LAYERS[][ICON_ROWS][ICON_COLUMNS] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 39, 40}, {8, 8, 8, 8}},
    {{56, 57, 41, 43}, {58, 59, 47, 49}, {60, 61, NO_TILE, NO_TILE}, {62, 63, NO_TILE, NO_TILE}},
};

}  // namespace

int icon_draw(const ArtSources& sources, RgbaPicture& out, char* error, int error_size) {
    Canvas scene = canvas_make(ICON_COLUMNS * CELL, ICON_ROWS * CELL, MASK_RGB);
    for (const auto& layer : ICON_LAYERS)
        for (int row = 0; row < ICON_ROWS; row++)
            for (int column = 0; column < ICON_COLUMNS; column++) {
                const int tile = layer[row][column];
                if (tile == NO_TILE)
                    continue;
                Canvas picture;
                char why[512];
                if (art_draw_item(sources, sources.tiles, tile, picture, why, sizeof why) != 0) {
                    std::snprintf(error, error_size, "icon: tile %d: %s", tile, why);
                    return -1;
                }
                canvas_blit_masked(scene, picture, column * CELL, row * CELL);
            }
    out = rgba_from_canvas(scene);
    return 0;
}
