// The drawn pointer: what the sprite covers is kept in a bitmap of the
// sprite's size and put back before the sprite is drawn anywhere else.
#include "ui/drawn_pointer.h"

#include <allegro/internal/aintern.h>

namespace {

void put_back(DrawnPointer& p) {
    if (p.drawn != 0 && p.on != nullptr && p.under != nullptr)
        blit(p.under, p.on, 0, 0, p.left, p.top, p.under->w, p.under->h);
    p.drawn = 0;
}

// A bitmap for what a sprite of w x h covers on `on`: the one kept, when
// it fits.
BITMAP* room_under(BITMAP* kept, BITMAP* on, int w, int h) {
    const int depth = bitmap_color_depth(on);
    if (kept != nullptr && kept->w == w && kept->h == h && bitmap_color_depth(kept) == depth)
        return kept;
    if (kept != nullptr)
        destroy_bitmap(kept);
    return create_bitmap_ex(depth, w, h);
}

DrawnPointer the_pointer;

}  // namespace

int drawn_pointer_place(DrawnPointer& p, BITMAP* on, const PointerSprite& sprite, int x, int y, bool inside) {
    const bool draw = on != nullptr && inside && sprite.sprite != nullptr;
    const int left = x - sprite.focus_x;
    const int top = y - sprite.focus_y;
    if (p.on == on && p.drawn == (draw ? 1 : 0) && (!draw || (p.left == left && p.top == top)))
        return 0;
    put_back(p);
    p.on = on;
    if (!draw)
        return on != nullptr && inside ? -1 : 0;
    p.under = room_under(p.under, on, sprite.sprite->w, sprite.sprite->h);
    if (p.under == nullptr)
        return -1;
    p.left = left;
    p.top = top;
    // Parts of the sprite outside `on` keep nothing and put nothing back:
    // blit clips to both bitmaps.
    blit(on, p.under, left, top, 0, 0, p.under->w, p.under->h);
    draw_sprite(on, sprite.sprite, left, top);
    p.drawn = 1;
    return 0;
}

void drawn_pointer_remove(DrawnPointer& p) {
    put_back(p);
    p.on = nullptr;
}

void show_drawn_pointer(BITMAP* on) {
    if (on == nullptr) {
        drawn_pointer_remove(the_pointer);
        return;
    }
    // Allegro's own pointer and its timer stay off while this one shows.
    show_mouse(nullptr);
    drawn_pointer_place(the_pointer, on, {mouse_sprite, mouse_x_focus, mouse_y_focus}, mouse_x, mouse_y,
                        _mouse_on != 0);
}

void drawn_pointer_follow() {
    if (the_pointer.on != nullptr)
        drawn_pointer_place(the_pointer, the_pointer.on, {mouse_sprite, mouse_x_focus, mouse_y_focus}, mouse_x,
                            mouse_y, _mouse_on != 0);
}
