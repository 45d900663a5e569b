// The art sources of both datafiles, read from the data folder, and the
// drawing of any one item: shared by the builder and the datafile tests.
#pragma once

#include "tools/art/art_script.h"
#include "tools/art/canvas.h"
#include "tools/art/palette.h"

constexpr int ART_PATH_LEN = 768;

struct ArtSources {
    char data_dir[ART_PATH_LEN] = {};
    Palette palette;
    ArtScript tiles;    // data/tiles.txt: the tile set, PLMdata.dat
    ArtScript globals;  // data/globals.txt: PLMglobl.dat
};

// Reads palette.txt, tiles.txt and globals.txt from `data_dir`. 0 on
// success; -1 with a message in `error` otherwise.
int art_sources_load(const char* data_dir, ArtSources& out, char* error, int error_size);
// Draws item `number` of `script` into `out`. 0 on success; -1 with a
// message (item, step and reason) otherwise.
int art_draw_item(const ArtSources& sources, const ArtScript& script, int number, Canvas& out, char* error,
                  int error_size);
