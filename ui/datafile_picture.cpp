// Checked lookup of datafile bitmaps.
#include "ui/datafile_picture.h"

// Finds bitmaps in an Allegro datafile table and hands out null for an item that is missing, of
// another type or, in drawable_item, of another colour depth.
BITMAP* datafile_bitmap(const DATAFILE* data, int index) {
    if (data == nullptr || index < 0)
        return nullptr;
    // The table carries no length: with DAT_END at 3, index 5 stops there.
    for (int i = 0; i <= index; i++) {
        if (data[i].type == DAT_END)
            return nullptr;
    }
    if (data[index].type != DAT_BITMAP)
        return nullptr;
    return static_cast<BITMAP*>(data[index].dat);
}

BITMAP* drawable_item(const DATAFILE* data, int index, const BITMAP* target) {
    BITMAP* item = datafile_bitmap(data, index);
    if (item == nullptr || target == nullptr)
        return nullptr;
    // Allegro's sprite and blit routines need matching depths.
    if (bitmap_color_depth(item) != bitmap_color_depth(const_cast<BITMAP*>(target)))
        return nullptr;
    return item;
}
