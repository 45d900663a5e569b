// The headless dialog fixture: back buffer and in-memory datafiles.
#include "tests/ui/dialog_fixture.h"

#include "tests/ui/scripted_input.h"

namespace {

BITMAP* filled(int w, int h, int colour) {
    BITMAP* bmp = create_bitmap(w, h);
    clear_to_color(bmp, colour);
    return bmp;
}

// A null bitmap makes the item DAT_DATA, so its type alone tells that the slot holds no picture.
void set_item(DATAFILE& item, BITMAP* bmp) {
    item.dat = bmp;
    item.type = bmp != nullptr ? DAT_BITMAP : DAT_DATA;
    item.size = 0;
    item.prop = nullptr;
}

}  // namespace

void DialogTest::SetUp() {
    // Goes first, since makecol below packs its colours for the depth set here.
    headless_allegro(16);
    release_everything();  // nothing an earlier test held stays down
    game = makecol(0, 128, 0);
    backdrop = makecol(0, 0, 255);
    red = makecol(255, 0, 0);
    yellow = makecol(255, 255, 0);
    black = makecol(0, 0, 0);
    white = makecol(255, 255, 255);
    frame_grey = makecol(90, 90, 90);
    dark = makecol(60, 60, 60);
    middle = makecol(120, 120, 120);
    light = makecol(180, 180, 180);

    back_buffer = filled(SCREEN_W_PX, SCREEN_H_PX, game);
    backdrop_bitmap = filled(SCREEN_W_PX, SCREEN_H_PX, backdrop);
    global_picture = filled(PICTURE_SIZE, PICTURE_SIZE, red);
    putpixel(global_picture, 0, 0, bitmap_mask_color(global_picture));
    tileset_picture = filled(PICTURE_SIZE, PICTURE_SIZE, yellow);

    for (DATAFILE& item : global_table)
        set_item(item, nullptr);
    set_item(global_table[GLOBAL_PICTURE], global_picture);
    set_item(global_table[DIALOG_BACKDROP], backdrop_bitmap);
    // The table has DIALOG_BACKDROP + 2 items: with the backdrop at 22 this is index 23, the last,
    // and DAT_END closes the datafile there.
    global_table[DIALOG_BACKDROP + 1].type = DAT_END;
    global_data = global_table.data();

    for (DATAFILE& item : tileset_table)
        set_item(item, nullptr);
    set_item(tileset_table[TILESET_PICTURE], tileset_picture);
    tileset_table[TILESET_PICTURE + 1].type = DAT_END;
    tileset_data = tileset_table.data();

    // The order is target, tiles, pictures, close flag. Both datafile entries have the same type,
    // so the compiler would not notice a swap.
    context = {&back_buffer, &tileset_data, &global_data, &close_request};
    set_dialog_context(&context);
}

// The context is withdrawn before the bitmaps go, so it never names freed ones. Whatever
// back_buffer names by now is destroyed too, so a test that frees it must replace or clear it.
void DialogTest::TearDown() {
    release_everything();
    set_dialog_input(nullptr);
    set_dialog_context(nullptr);
    global_data = nullptr;
    tileset_data = nullptr;
    destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    destroy_bitmap(backdrop_bitmap);
    destroy_bitmap(global_picture);
    destroy_bitmap(tileset_picture);
}

// The area is half-open: column x + w and row y + h are not counted.
int count_pixels(BITMAP* bmp, int x, int y, int w, int h, int colour) {
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            n += getpixel(bmp, i, j) == colour ? 1 : 0;
    return n;
}
