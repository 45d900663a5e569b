// The names of the tile set's tiles, read from data/tile_catalogue.txt (in
// the run directory beside the datafiles) for the map editor's status line.
// Without the file the tiles are shown by number alone.
#pragma once

#include <array>
#include <cstddef>

constexpr int TILE_CATALOGUE_TILES = 75;  // tiles 0 to 74
constexpr int TILE_NAME_SIZE = 40;        // a name and its NUL; longer names are cut
inline constexpr const char* TILE_CATALOGUE_FILE = "tile_catalogue.txt";

struct TileCatalogue {
    std::array<std::array<char, TILE_NAME_SIZE>, TILE_CATALOGUE_TILES> names{};  // "" when not named
};

// Reads the entries of a catalogue's text: lines "NN  name  ..." (the
// number, two or more blanks, the name up to the next two blanks or the
// line's end); other lines and numbers outside 0 to 74 are passed over.
// Returns the number of tiles named.
int tile_catalogue_parse(const char* text, std::size_t size, TileCatalogue& catalogue);

// The same from a file; -1 (and an empty catalogue) when it cannot be read.
int tile_catalogue_load(const char* path, TileCatalogue& catalogue);

// The file the map editor reads when it opens: TILE_CATALOGUE_FILE in the
// working directory unless the program names another (an installed game's
// data folder). Paths longer than 511 bytes are refused, keeping the last.
void set_tile_catalogue_file(const char* path);
const char* tile_catalogue_file();

// The tile's name, "" for a tile without one or outside 0 to 74.
const char* tile_name(const TileCatalogue& catalogue, int tile);
