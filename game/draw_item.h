// Drawing datafile items into the back buffer, only when the item exists.
// A datafile whose items were sorted once with prepare_items draws each
// bitmap the cheapest way that gives the same pixels as draw_sprite: a
// bitmap without a mask-colour pixel with blit, a masked one from its spans
// (draw_item_spans.h) at 15 and 16 bits or from a run-length sprite at other
// depths. Items of a datafile that was not sorted are drawn with draw_sprite
// and draw_sprite_h_flip.
#pragma once

#include <allegro.h>

#include "ui/datafile_picture.h"

constexpr int PREPARED_SET_COUNT = 2;        // the tile set and the global datafile
constexpr int PREPARED_ITEM_CAPACITY = 256;  // items past this are drawn unsorted
// Items up to this many pixels also get a mirrored copy, drawn the same way
// (the player frames); larger ones are drawn mirrored with draw_sprite_h_flip.
constexpr int MIRRORED_ITEM_MAX_PIXELS = 64 * 64;

// How draw_item draws an item.
enum class ItemDrawing {
    UNSORTED,  // the datafile was not sorted, or the item lies past the capacity: draw_sprite
    NOTHING,   // not a bitmap
    BLIT,      // no mask-colour pixel
    SPANS,     // masked, 15 or 16 bits: drawn from its spans
    RLE,       // masked, other depths: drawn from its run-length sprite
};

// Sorts every item of `data` (up to PREPARED_ITEM_CAPACITY) and makes the
// spans, run-length sprites and mirrored copies. Sorting a table again first releases what it had.
// Returns 0, or -1 when `data` is null, every set is taken or memory ran out
// (the table is then drawn unsorted).
int prepare_items(const DATAFILE* data);
// Frees what prepare_items made for `data`; call it before unloading the table.
void release_items(const DATAFILE* data);

ItemDrawing item_drawing(const DATAFILE* data, int index);

// True when drawing item `upper` of a sorted table at some place hides every
// pixel that item `lower` drew at the same place before: `upper` is an opaque
// bitmap at the back buffer's depth at least as wide and high as `lower`, or
// `lower` draws nothing. False for an unsorted table.
bool item_hides(const DATAFILE* data, int upper, int lower);

// True when item `index` of a sorted table is an opaque bitmap at the back
// buffer's depth at least `size` pixels wide and high: drawn at a cell, it
// writes every pixel of it.
bool item_covers_cell(const DATAFILE* data, int index, int size);

// The bitmap of item `index` (null when it is none), found at once in a
// sorted table; an unsorted one is searched as datafile_bitmap searches.
BITMAP* item_bitmap(const DATAFILE* data, int index);

// Draws item `index` of `data` masked at (x, y), mirrored left to right when
// `mirrored` is true. Nothing is drawn when the table has no bitmap at that
// index or its colour depth differs from the back buffer's.
void draw_item(const DATAFILE* data, int index, int x, int y, bool mirrored = false);

// What clear_bitmap writes (0 within the clipping rectangle), at 15 and 16
// bits one memset a row of a memory bitmap instead of a store a pixel.
void clear_picture(BITMAP* bitmap);
