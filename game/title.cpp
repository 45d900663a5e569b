// Title fades: unpaced, each step drawn and shown as fast as it can be.
#include "game/title.h"

#include "game/draw_item.h"
#include "game/present.h"
#include "game/program.h"

void draw_title_at(int level) {
    // Lit drawing blends toward white.
    set_trans_blender(255, 255, 255, 255);
    clear_bitmap(back_buffer);
    BITMAP* title = drawable_item(global_data, ITEM_TITLE, back_buffer);
    if (title != nullptr)
        draw_lit_sprite(back_buffer, title, 0, 0, level);
}

void show_title_at(int level, const char* tag) {
    draw_title_at(level);
    present_picture(back_buffer, tag);
}

static_assert(255 - 10 * (FADE_STEPS - 1) == TITLE_FADED_IN_LEVEL);

void fade_title_in() {
    for (int step = 0; step < FADE_STEPS; step++)
        show_title_at(255 - 10 * step, "fade-in");  // ends at TITLE_FADED_IN_LEVEL
}

void fade_title_out() {
    for (int step = 0; step < FADE_STEPS; step++)
        show_title_at(5 + 10 * step, "fade-out");
}
