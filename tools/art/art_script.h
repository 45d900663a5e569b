// The item lists of data/tiles.txt and data/globals.txt: per line an item
// number, its size WxH and drawing steps separated by ';', for example
//   12 32x32 grass 1 ; path ne
#pragma once

#include "tools/art/text_lines.h"

constexpr int SCRIPT_MAX_ITEMS = 96;
constexpr int STEP_MAX_ARGS = 7;
constexpr int ITEM_MAX_STEPS = 6;

struct ArtStep {
    char name[WORD_LEN] = {};
    int argc = 0;
    char arg[STEP_MAX_ARGS][WORD_LEN] = {};
};

struct ArtItem {
    int w = 0;
    int h = 0;
    int step_count = 0;
    ArtStep step[ITEM_MAX_STEPS];
};

// Items by number: item n of the datafile is item[n]; numbers run 0..count-1.
struct ArtScript {
    int count = 0;
    ArtItem item[SCRIPT_MAX_ITEMS];
};

// 0 on success: every number from 0 to the highest present exactly once.
// -1 with a message in `error` otherwise.
int art_script_load(const char* path, ArtScript& out, char* error, int error_size);
