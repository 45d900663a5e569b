// Checked drawing of datafile items.
#include "game/draw_item.h"

#include "game/program.h"

BITMAP* drawable_item(const DATAFILE* data, int index, const BITMAP* target) {
    BITMAP* item = datafile_bitmap(data, index);
    if (item == nullptr || target == nullptr)
        return nullptr;
    // Allegro's sprite and blit routines need matching depths.
    if (bitmap_color_depth(item) != bitmap_color_depth(const_cast<BITMAP*>(target)))
        return nullptr;
    return item;
}

void draw_item(const DATAFILE* data, int index, int x, int y, bool mirrored) {
    BITMAP* item = drawable_item(data, index, back_buffer);
    if (item == nullptr)
        return;
    if (mirrored)
        draw_sprite_h_flip(back_buffer, item, x, y);
    else
        draw_sprite(back_buffer, item, x, y);
}
