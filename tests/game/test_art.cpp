// Test pictures for the headless renderer, movement and console tests.
#include "tests/game/test_art.h"

namespace {

// The item only points at the bitmap and does not own it: keep() records the owner's copy of the
// pointer, so the table itself needs no freeing.
DATAFILE bitmap_item(BITMAP* bitmap) {
    DATAFILE item{};
    item.dat = bitmap;
    item.type = DAT_BITMAP;
    item.size = 0;
    item.prop = nullptr;
    return item;
}

// Allegro tables carry no length, so code that walks one stops at this DAT_END entry; each table
// needs it last.
DATAFILE end_item() {
    DATAFILE item{};
    item.type = DAT_END;
    return item;
}

}  // namespace

// Each channel stays between 40 and 239, so it fits a byte: tile 1 gives (93, 137, 191), tile 2
// (146, 234, 142). makecol packs for the current colour depth, so compare only with bitmaps of
// that depth.
int tile_colour(int n) {
    if (n == 0)
        return makecol(40, 40, 40);
    // Spread the hues so that neighbouring numbers differ in every channel.
    return makecol((n * 53) % 200 + 40, (n * 97) % 200 + 40, (n * 151) % 200 + 40);
}

int frame_left_colour(int item) { return makecol(250, 10 * item, 0); }
int frame_right_colour(int item) { return makecol(0, 10 * item, 250); }
// The squares are 10 pixels wide with gaps of 10, so overlays drawn on top of each other stay
// distinguishable: item 9 starts at x 10, item 10 at x 30.
int overlay_marker_x(int item) { return 10 + 20 * (item - ITEM_OVERLAY_FIRST); }
int overlay_colour() { return makecol(255, 255, 0); }
int console_back_colour() { return makecol(0, 0, 120); }
int title_colour() { return makecol(0, 0, 255); }

BITMAP* TestArt::keep(BITMAP* bitmap) {
    owned_.push_back(bitmap);
    return bitmap;
}

TestArt::TestArt(bool extra_non_bitmap) {
    headless_allegro(16);
    for (int n = 0; n < TEST_TILE_COUNT; n++) {
        BITMAP* tile = keep(create_bitmap(32, 32));
        clear_to_color(tile, tile_colour(n));
        tiles_.push_back(bitmap_item(tile));
    }
    // This item sits just before the end marker, after the bitmaps, so it shifts no tile number.
    // It points into this object, which must outlive the table.
    if (extra_non_bitmap) {
        DATAFILE data{};
        data.dat = data_bytes_;
        data.type = DAT_DATA;
        data.size = sizeof data_bytes_;
        tiles_.push_back(data);
    }
    tiles_.push_back(end_item());

    // One entry is pushed per number, in order, so an item's number is its index in the table.
    for (int item = 0; item < GLOBAL_ITEM_COUNT; item++) {
        BITMAP* picture;
        if (item >= FRAME_STAND && item <= ITEM_EDITOR_MARKER) {
            picture = create_bitmap(32, 32);
            rectfill(picture, 0, 0, 15, 31, frame_left_colour(item));
            rectfill(picture, 16, 0, 31, 31, frame_right_colour(item));
        } else if (item >= ITEM_OVERLAY_FIRST && item <= ITEM_OVERLAY_LAST) {
            picture = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
            clear_to_color(picture, bitmap_mask_color(picture));
            int x = overlay_marker_x(item);
            rectfill(picture, x, 470, x + 9, 479, overlay_colour());
        } else if (item == ITEM_CONSOLE_BACK) {
            picture = create_bitmap(300, 120);
            clear_to_color(picture, console_back_colour());
        } else if (item == ITEM_TITLE || item == DIALOG_BACKDROP) {
            picture = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
            clear_to_color(picture, title_colour());
        } else {
            picture = create_bitmap(32, 32);
            clear_to_color(picture, makecol(128, 128, 128));
        }
        globals_.push_back(bitmap_item(keep(picture)));
    }
    globals_.push_back(end_item());

    // These pointers are taken only after the last push_back, since a growing vector moves its
    // items and would leave them dangling.
    tileset_data = tiles_.data();
    global_data = globals_.data();
    back_buffer = keep(create_bitmap(SCREEN_W_PX, SCREEN_H_PX));
    clear_bitmap(back_buffer);
    // As start-up does: dialogs paint over the game's own back buffer.
    set_dialog_context(&GAME_DIALOG_CONTEXT);
}

// The globals are cleared before the bitmaps go, so none points at freed memory. The back buffer
// was passed through keep() too, so the loop frees it.
TestArt::~TestArt() {
    set_dialog_context(nullptr);
    tileset_data = nullptr;
    global_data = nullptr;
    back_buffer = nullptr;
    for (BITMAP* bitmap : owned_)
        destroy_bitmap(bitmap);
}

int pixel(int x, int y) {
    if (back_buffer == nullptr || x < 0 || y < 0 || x >= back_buffer->w || y >= back_buffer->h)
        return -1;
    return getpixel(back_buffer, x, y);
}
