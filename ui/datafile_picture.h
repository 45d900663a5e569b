// Checked lookup of bitmaps in Allegro datafile tables.
#pragma once

#include <allegro.h>

// The bitmap of item `index` of a datafile, or null when the table holds no
// bitmap there (datafiles end with a DAT_END entry).
BITMAP* datafile_bitmap(const DATAFILE* data, int index);

// The bitmap of item `index` if it can be drawn into `target` (same colour
// depth), else null.
BITMAP* drawable_item(const DATAFILE* data, int index, const BITMAP* target);
