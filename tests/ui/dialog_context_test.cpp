// The toolkit reads the program's variables through the context record: it
// sees every change at once, and without a context it has nothing to draw
// on and is never asked to close.
#include "tests/support/headless.h"
#include "ui/dialog_context.h"
#include "ui/dialog_input.h"
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(DialogContext, FollowsTheNamedVariables) {
    headless_allegro(16);
    BITMAP* target = nullptr;
    DATAFILE* tiles = nullptr;
    DATAFILE* pictures = nullptr;
    std::atomic<int> close{0};
    DATAFILE tile_table[1] = {};
    DATAFILE picture_table[1] = {};
    const DialogContext context = {&target, &tiles, &pictures, &close};
    set_dialog_context(&context);

    BITMAP* bitmap = create_bitmap(40, 40);
    clear_to_color(bitmap, 0);
    target = bitmap;
    tiles = tile_table;
    pictures = picture_table;
    EXPECT_EQ(dialog_target(), bitmap);
    EXPECT_EQ(dialog_tiles(), tile_table);
    EXPECT_EQ(dialog_pictures(), picture_table);
    draw_field(0, 0, "");  // painters draw into the target of the moment
    EXPECT_EQ(getpixel(bitmap, 10, 10), makecol(180, 180, 180));

    // Only exactly 1 asks the dialogs to close, through the real input table too.
    struct Case { int value; int closing; } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
    for (const Case& c : cases) {
        close = c.value;
        EXPECT_EQ(dialog_close_requested(), c.closing) << c.value;
        EXPECT_EQ(ALLEGRO_DIALOG_INPUT.closing(), c.closing) << c.value;
    }

    target = nullptr;
    EXPECT_EQ(dialog_target(), nullptr);
    set_dialog_context(nullptr);
    destroy_bitmap(bitmap);
}

TEST(DialogContext, WithoutOneThereIsNothingToDrawOnAndNoCloseRequest) {
    headless_allegro(16);
    set_dialog_context(nullptr);
    EXPECT_EQ(dialog_target(), nullptr);
    EXPECT_EQ(dialog_tiles(), nullptr);
    EXPECT_EQ(dialog_pictures(), nullptr);
    EXPECT_EQ(dialog_close_requested(), 0);
    draw_button(0, 0, "x");  // must not crash

    // A record with empty entries reads the same.
    const DialogContext empty = {nullptr, nullptr, nullptr, nullptr};
    set_dialog_context(&empty);
    EXPECT_EQ(dialog_target(), nullptr);
    EXPECT_EQ(dialog_close_requested(), 0);
    draw_label(0, 0, "x" "\xAC");
    set_dialog_context(nullptr);
}

}  // namespace
