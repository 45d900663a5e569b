// Checked drawing of datafile items, and the sorting of a datafile's bitmaps
// into plain blits, spans and run-length sprites.
#include "game/draw_item.h"

#include "game/draw_item_spans.h"
#include "game/program.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int CELL_PIXELS = 32;  // a tile's width

// One way of drawing a bitmap: blit when it has no mask pixel, else its
// spans or, where they cannot be made, its run-length sprite.
struct SortedBitmap {
    BITMAP* bitmap = nullptr;
    bool masked = false;
    ItemSpans* spans = nullptr;
    RLE_SPRITE* rle = nullptr;
};

// The plain form refers to the datafile's own bitmap, the mirrored form to mirrored_copy; each is
// sorted on its own and has its own spans or run-length sprite.
struct PreparedItem {
    SortedBitmap plain;                // plain.bitmap null: not a bitmap
    SortedBitmap mirrored;             // mirrored.bitmap null: draw_sprite_h_flip
    BITMAP* mirrored_copy = nullptr;   // owned: the bitmap mirrored left to right
};

struct PreparedSet {
    const DATAFILE* data = nullptr;  // null: the set is free
    // Items in use from the front of the array. It is set before the items are prepared, so that
    // free_set also reaches those of a half-built set.
    int count = 0;
    std::array<PreparedItem, PREPARED_ITEM_CAPACITY> items{};
};

// prepare_items fills a set here, draw_item and the queries look it up by its table's address, and
// release_items empties it for another table.
std::array<PreparedSet, PREPARED_SET_COUNT> prepared_sets;

PreparedSet* set_of(const DATAFILE* data) {
    // A free set's data is null too, so a null table would otherwise match it.
    if (data == nullptr)
        return nullptr;
    // Most calls in a row ask for the same table (a frame's tiles).
    static PreparedSet* last = nullptr;
    // The remembered pointer leads into the static array and so stays valid; comparing data again
    // makes it miss once the set was freed or given to another table.
    if (last != nullptr && last->data == data)
        return last;
    for (PreparedSet& set : prepared_sets)
        if (set.data == data)
            return last = &set;
    return nullptr;
}

const PreparedItem* prepared_item(const DATAFILE* data, int index) {
    const PreparedSet* set = set_of(data);
    // Null here means "not sorted" and sends the callers to their slower path or to a cautious
    // answer; an item that is no bitmap still gets a record, with plain.bitmap null.
    if (set == nullptr || index < 0 || index >= set->count)
        return nullptr;
    return &set->items[index];
}

bool has_mask_pixel(BITMAP* bitmap) {
    const int mask = bitmap_mask_color(bitmap);
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++)
            if (getpixel(bitmap, x, y) == mask)
                return true;
    return false;
}

// False when memory ran out.
bool sort_bitmap(BITMAP* bitmap, SortedBitmap& out) {
    // Set before anything can fail. The pointer is only borrowed, and spans made below read their
    // pixels through it, so the bitmap must outlive this record.
    out.bitmap = bitmap;
    out.masked = has_mask_pixel(bitmap);
    if (!out.masked)
        return true;
    out.spans = make_item_spans(bitmap);
    // make_item_spans gives null at depths other than 15 and 16 bits as well as on failure; the
    // run-length sprite serves both cases.
    if (out.spans == nullptr)
        out.rle = get_rle_sprite(bitmap);
    return out.spans != nullptr || out.rle != nullptr;
}

BITMAP* mirror_of(BITMAP* bitmap) {
    BITMAP* flipped = create_bitmap_ex(bitmap_color_depth(bitmap), bitmap->w, bitmap->h);
    if (flipped == nullptr)
        return nullptr;
    // The flipped drawing skips mask pixels, so without this fill the copy would keep whatever its
    // new memory held in those places.
    clear_to_color(flipped, bitmap_mask_color(flipped));
    draw_sprite_h_flip(flipped, bitmap, 0, 0);
    return flipped;
}

// False when memory ran out.
bool prepare_item(const DATAFILE& entry, PreparedItem& item) {
    // This counts as success: plain.bitmap stays null, which draw_item takes as nothing to draw.
    if (entry.type != DAT_BITMAP || entry.dat == nullptr)
        return true;
    BITMAP* bitmap = static_cast<BITMAP*>(entry.dat);
    if (!sort_bitmap(bitmap, item.plain))
        return false;
    // The limit is on the area, 4096 pixels: a 32 by 100 bitmap (3200) gets a mirrored copy, an 80
    // by 64 one (5120) does not.
    if (bitmap->w * bitmap->h > MIRRORED_ITEM_MAX_PIXELS)
        return true;
    item.mirrored_copy = mirror_of(bitmap);
    return item.mirrored_copy != nullptr && sort_bitmap(item.mirrored_copy, item.mirrored);
}

void free_sorted(SortedBitmap& sorted) {
    // The bitmap itself is not destroyed here, as it belongs to the datafile or is the item's
    // mirrored_copy, which free_set destroys.
    destroy_item_spans(sorted.spans);
    if (sorted.rle != nullptr)
        destroy_rle_sprite(sorted.rle);
    sorted = SortedBitmap{};
}

void free_set(PreparedSet& set) {
    // Items that were never reached hold only nulls, so a set whose preparation stopped halfway
    // can be freed in the same way as a full one.
    for (int i = 0; i < set.count; i++) {
        PreparedItem& item = set.items[i];
        free_sorted(item.plain);
        free_sorted(item.mirrored);
        if (item.mirrored_copy != nullptr)
            destroy_bitmap(item.mirrored_copy);
        item = PreparedItem{};
    }
    set.count = 0;
    set.data = nullptr;
}

bool depth_matches(BITMAP* item, const BITMAP* target) {
    return bitmap_color_depth(item) == bitmap_color_depth(const_cast<BITMAP*>(target));
}

bool two_byte_memory(BITMAP* bitmap) {
    const int depth = bitmap_color_depth(bitmap);
    return is_memory_bitmap(bitmap) && (depth == 15 || depth == 16);
}

// What blit of the whole of `from` to (x, y) of `to` writes, clipped to the
// target's clipping rectangle as blit clips; between two 2-byte memory
// bitmaps one memcpy a row, without blit's calls for every row.
void copy_whole(BITMAP* from, BITMAP* to, int x, int y) {
    // The row copy moves raw 2-byte pixels, so even 15 and 16 bits may not be mixed; blit converts
    // between depths and handles the other kinds of bitmap.
    if (!two_byte_memory(to) || !two_byte_memory(from) || bitmap_color_depth(from) != bitmap_color_depth(to)) {
        blit(from, to, 0, 0, x, y, from->w, from->h);
        return;
    }
    int left = 0, top = 0, right = to->w, bottom = to->h;
    // Without the clip flag the rectangle's fields do not count, and the bitmap's own edges are
    // the limit.
    if (to->clip) {
        left = std::max(left, to->cl);
        top = std::max(top, to->ct);
        right = std::min(right, to->cr);
        bottom = std::min(bottom, to->cb);
    }
    // The limits are turned into the source's columns and rows, in 64 bits so that a far-off x or
    // y cannot overflow. A bitmap 32 wide at x = -10 with left = 0 gives columns 10 to 31, and the
    // first lands at target column x + col0 = 0.
    const int64_t col0 = std::max<int64_t>(0, int64_t{left} - x);
    const int64_t col1 = std::min<int64_t>(from->w, int64_t{right} - x);
    const int64_t row0 = std::max<int64_t>(0, int64_t{top} - y);
    const int64_t row1 = std::min<int64_t>(from->h, int64_t{bottom} - y);
    if (col0 >= col1 || row0 >= row1)
        return;
    const size_t bytes = static_cast<size_t>(col1 - col0) * 2;
    // A whole row of a tile: a copy of known size, a few moves, not a call.
    if (bytes == 2 * CELL_PIXELS) {
        for (int64_t r = row0; r < row1; r++)
            std::memcpy(to->line[y + r] + 2 * (x + col0), from->line[r] + 2 * col0, 2 * CELL_PIXELS);
        return;
    }
    for (int64_t r = row0; r < row1; r++)
        std::memcpy(to->line[y + r] + 2 * (x + col0), from->line[r] + 2 * col0, bytes);
}

void draw_sorted(const SortedBitmap& sorted, int x, int y) {
    // The callers have checked that the back buffer exists and has the bitmap's depth, which a
    // run-length sprite needs to be drawn.
    if (!sorted.masked)
        copy_whole(sorted.bitmap, back_buffer, x, y);
    else if (sorted.spans != nullptr)
        draw_item_spans(back_buffer, sorted.spans, x, y);
    else
        draw_rle_sprite(back_buffer, sorted.rle, x, y);
}

}  // namespace

int prepare_items(const DATAFILE* data) {
    if (data == nullptr)
        return -1;
    // Released before the search, so that sorting a table again can take its old set back and the
    // table never occupies two.
    release_items(data);
    PreparedSet* set = nullptr;
    for (PreparedSet& s : prepared_sets)
        if (s.data == nullptr) {
            set = &s;
            break;
        }
    if (set == nullptr)
        return -1;
    int count = 0;
    // The capacity is tested first, so a longer table is sorted only in its first 256 items;
    // draw_item draws the others by its unsorted path.
    while (count < PREPARED_ITEM_CAPACITY && data[count].type != DAT_END)
        count++;
    set->count = count;
    for (int i = 0; i < count; i++) {
        if (!prepare_item(data[i], set->items[i])) {
            free_set(*set);
            return -1;
        }
    }
    // Only a complete set is used: draw_item looks tables up by this field.
    set->data = data;
    return 0;
}

void release_items(const DATAFILE* data) {
    // A table without a set is simply passed over, so releasing twice or before any sorting does
    // nothing.
    if (PreparedSet* set = set_of(data))
        free_set(*set);
}

ItemDrawing item_drawing(const DATAFILE* data, int index) {
    const PreparedItem* item = prepared_item(data, index);
    if (item == nullptr)
        return ItemDrawing::UNSORTED;
    const SortedBitmap& plain = item->plain;
    if (plain.bitmap == nullptr)
        return ItemDrawing::NOTHING;
    if (!plain.masked)
        return ItemDrawing::BLIT;
    return plain.spans != nullptr ? ItemDrawing::SPANS : ItemDrawing::RLE;
}

bool item_hides(const DATAFILE* data, int upper, int lower) {
    const PreparedItem* top = prepared_item(data, upper);
    // False is the cautious answer throughout: the caller then has no ground to leave out the
    // lower item.
    if (top == nullptr || back_buffer == nullptr)
        return false;
    BITMAP* cover = top->plain.bitmap;
    if (cover == nullptr || top->plain.masked || !depth_matches(cover, back_buffer))
        return false;
    const PreparedItem* below = prepared_item(data, lower);
    if (below == nullptr)
        return datafile_bitmap(data, lower) == nullptr;  // past the capacity: check it is nothing
    BITMAP* under = below->plain.bitmap;
    if (under == nullptr || !depth_matches(under, back_buffer))
        return true;  // draws nothing
    // Both share one top-left corner, so comparing sizes is enough: an opaque 32 by 32 bitmap
    // hides another of that size, but leaves the right half of a 64 by 32 one showing.
    return cover->w >= under->w && cover->h >= under->h;
}

bool item_covers_cell(const DATAFILE* data, int index, int size) {
    const PreparedItem* item = prepared_item(data, index);
    if (item == nullptr || back_buffer == nullptr)
        return false;
    BITMAP* bitmap = item->plain.bitmap;
    // One mask pixel anywhere rules the item out, even outside the first `size` columns and rows,
    // as only the whole bitmap was examined.
    return bitmap != nullptr && !item->plain.masked && depth_matches(bitmap, back_buffer) && bitmap->w >= size &&
           bitmap->h >= size;
}

BITMAP* item_bitmap(const DATAFILE* data, int index) {
    if (const PreparedItem* item = prepared_item(data, index))
        return item->plain.bitmap;
    return datafile_bitmap(data, index);
}

void draw_item(const DATAFILE* data, int index, int x, int y, bool mirrored) {
    if (back_buffer == nullptr)
        return;
    // A sorted item ends here even when nothing is drawn. Its depth is compared on each call,
    // since the back buffer may differ from the one in use when the table was sorted.
    if (const PreparedItem* item = prepared_item(data, index)) {
        BITMAP* bitmap = item->plain.bitmap;
        if (bitmap == nullptr || !depth_matches(bitmap, back_buffer))
            return;
        if (!mirrored)
            draw_sorted(item->plain, x, y);
        else if (item->mirrored.bitmap != nullptr)
            draw_sorted(item->mirrored, x, y);
        else
            draw_sprite_h_flip(back_buffer, bitmap, x, y);
        return;
    }
    // Reached for a table that was not sorted and for an index outside its sorted items.
    BITMAP* item = drawable_item(data, index, back_buffer);
    if (item == nullptr)
        return;
    if (mirrored)
        draw_sprite_h_flip(back_buffer, item, x, y);
    else
        draw_sprite(back_buffer, item, x, y);
}

void clear_picture(BITMAP* bitmap) {
    if (bitmap == nullptr)
        return;
    if (!two_byte_memory(bitmap)) {
        clear_bitmap(bitmap);
        return;
    }
    int left = 0, top = 0, right = bitmap->w, bottom = bitmap->h;
    if (bitmap->clip) {
        left = std::max(left, bitmap->cl);
        top = std::max(top, bitmap->ct);
        right = std::min(right, bitmap->cr);
        bottom = std::min(bottom, bitmap->cb);
    }
    // An empty width must stop here, because a negative one turned into size_t would become a huge
    // byte count; an empty height just leaves the loop unrun.
    if (left >= right)
        return;
    for (int y = top; y < bottom; y++)
        std::memset(bitmap->line[y] + 2 * left, 0, static_cast<size_t>(right - left) * 2);
}
