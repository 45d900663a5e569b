// Title fades: unpaced, each step drawn and shown as fast as it can be.
#include "game/title.h"

#include "game/draw_item.h"
#include "game/program.h"

void show_title_at(int level) {
    clear_bitmap(back_buffer);
    BITMAP* title = drawable_item(global_data, ITEM_TITLE, back_buffer);
    if (title != nullptr)
        draw_lit_sprite(back_buffer, title, 0, 0, level);
    blit(back_buffer, screen, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void fade_title_in() {
    // Lit drawing blends toward white.
    set_trans_blender(255, 255, 255, 255);
    for (int step = 0; step < FADE_STEPS; step++)
        show_title_at(255 - 10 * step);
}

void fade_title_out() {
    set_trans_blender(255, 255, 255, 255);
    for (int step = 0; step < FADE_STEPS; step++)
        show_title_at(5 + 10 * step);
}
