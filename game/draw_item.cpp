// Checked drawing of datafile items into the back buffer.
#include "game/draw_item.h"

#include "game/program.h"

void draw_item(const DATAFILE* data, int index, int x, int y, bool mirrored) {
    BITMAP* item = drawable_item(data, index, back_buffer);
    if (item == nullptr)
        return;
    if (mirrored)
        draw_sprite_h_flip(back_buffer, item, x, y);
    else
        draw_sprite(back_buffer, item, x, y);
}
