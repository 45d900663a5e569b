// Dialog layouts: arrays of 32-bit words, one record per widget, ended by
// LAYOUT_END; the kinds, and the checked reading of one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A read-only view of a layout array. The view's end bounds every read as
// surely as LAYOUT_END does.
using DialogLayout = std::span<const std::int32_t>;

constexpr std::int32_t LAYOUT_END = 0x10000;

constexpr std::int32_t WIDGET_CAPTION = 0x281;         // item, x, y
constexpr std::int32_t WIDGET_BUTTON = 0x282;          // item, x, y; clickable
constexpr std::int32_t WIDGET_FIELD = 0x284;           // x, y; clickable, takes the focus
constexpr std::int32_t WIDGET_LABEL = 0x285;           // item, x, y
constexpr std::int32_t WIDGET_LABEL_BUTTON = 0x286;    // item, x, y; clickable
constexpr std::int32_t WIDGET_PICTURE = 0x287;         // source, object, x, y
constexpr std::int32_t WIDGET_PICTURE_BUTTON = 0x288;  // source, object, x, y; clickable

constexpr int SOURCE_TILESET = 1;  // pictures from the tiles source; any other: the pictures source
constexpr int PICTURE_SIZE = 32;   // pictures are drawn 32 x 32

// One widget record, unpacked. Words a kind does not have are 0.
struct DialogRecord {
    std::int32_t kind;
    int item;
    int source;
    int object;
    int x;
    int y;
};

// Words of a record of this kind, counting the kind word; 0 for a word that
// is no kind (LAYOUT_END or anything unknown).
int dialog_record_words(std::int32_t kind);

// 1 for the kinds that take part in control numbering, else 0.
int dialog_record_clickable(std::int32_t kind);

// Positions are kept within this distance of 0 so that sums of corners,
// offsets and sizes cannot overflow; anything that far is off the screen.
constexpr int DIALOG_COORD_LIMIT = 1 << 20;
int dialog_clamp_coord(int value);

// Unpacks the record that starts at word `pos` and returns its length in
// words. Returns 0 at the end of the layout: at LAYOUT_END, at a word that is
// no kind (the layout is taken to end there rather than guessing a length),
// at a record that LAYOUT_END or the view's end cuts short. No word past
// that point is read. x and y come back clamped by dialog_clamp_coord.
int dialog_record_at(DialogLayout layout, std::size_t pos, DialogRecord& out);

// Every text a dialog shows is copied from its text list into a buffer of
// this size, so an item shows at most 255 characters.
constexpr int DIALOG_ITEM_BUFFER = 256;
