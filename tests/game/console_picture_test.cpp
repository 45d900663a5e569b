// The console drawn from its cached text picture gives, pixel for pixel,
// the picture of the panel and its 45 outlined textout calls, whatever lies
// under it and however its lines change.
#include "game/console.h"
#include "game/draw_item.h"
#include "game/program.h"
#include "tests/game/test_art.h"
#include "world/item_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The panel as nine lines of outlined text drawn straight into the back buffer.
void reference_console(BITMAP* target) {
    draw_item(global_data, ITEM_CONSOLE_BACK, CONSOLE_PANEL_X, 0);
    const int dark = makecol(0, 175, 0);
    const int bright = makecol(0, 255, 0);
    char line[CONSOLE_LINE_SIZE];
    for (int i = 0; i < CONSOLE_LINES; i++) {
        console_line(i, line, sizeof line);
        const int y = 22 + 10 * i;
        textout_ex(target, font, line, 291, y - 1, dark, -1);
        textout_ex(target, font, line, 293, y - 1, dark, -1);
        textout_ex(target, font, line, 291, y + 1, dark, -1);
        textout_ex(target, font, line, 293, y + 1, dark, -1);
        textout_ex(target, font, line, 292, y, bright, -1);
    }
}

// Something under the panel that every pixel of the text can be told from.
void fill_under(BITMAP* target) {
    for (int y = 0; y < target->h; y++)
        for (int x = 0; x < target->w; x++)
            putpixel(target, x, y, makecol((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
}

// Number of pixels where the two bitmaps differ; -1 when their sizes differ.
int differing(BITMAP* a, BITMAP* b) {
    if (a->w != b->w || a->h != b->h)
        return -1;
    int n = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            n += getpixel(a, x, y) != getpixel(b, x, y);
    return n;
}

class ConsolePicture : public ::testing::Test {
protected:
    void SetUp() override {
        console_picture_release();
        console_clear();
        expected = create_bitmap(back_buffer->w, back_buffer->h);
    }
    void TearDown() override {
        console_picture_release();
        destroy_bitmap(expected);
        console_clear();
    }
    // draw_console over the pattern against the reference over the pattern.
    int compare() {
        fill_under(back_buffer);
        draw_console();
        BITMAP* const drawn = back_buffer;
        back_buffer = expected;
        fill_under(expected);
        reference_console(expected);
        back_buffer = drawn;
        return differing(drawn, expected);
    }
    TestArt art;
    BITMAP* expected = nullptr;
};

TEST_F(ConsolePicture, DrawsTheSamePixelsAsTheTextCallsForEveryKindOfLine) {
    const std::string long_line(200, 'W');  // runs past the right edge
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"no line", {}},
        {"one short line", {"X position: -42"}},
        {"a line past the right edge", {long_line}},
        {"every printable character", {" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"}},
        {"nine lines", {"1", "22", "333", "4444", "55555", "666666", "7777777", "88888888", "999999999"}},
        {"twelve lines, the first three scrolled out",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
    };
    for (const Case& c : cases) {
        console_clear();
        for (const std::string& l : c.lines)
            console_add(l.c_str());
        EXPECT_EQ(compare(), 0) << c.name;
        EXPECT_EQ(compare(), 0) << c.name << ", drawn again from the kept picture";
    }
}

TEST_F(ConsolePicture, FollowsEveryChangeOfTheLines) {
    console_add("first");
    ASSERT_EQ(compare(), 0);
    console_add("second");
    EXPECT_EQ(compare(), 0) << "a line added after the picture was made";
    for (int i = 0; i < CONSOLE_LINES; i++)
        console_add("scrolling");
    EXPECT_EQ(compare(), 0) << "lines scrolled out";
    console_clear();
    EXPECT_EQ(compare(), 0) << "cleared";
    // A change shows: the drawn picture differs from one without the line.
    console_add("visible");
    fill_under(back_buffer);
    draw_console();
    fill_under(expected);
    BITMAP* const drawn = back_buffer;
    back_buffer = expected;
    console_clear();
    reference_console(expected);
    back_buffer = drawn;
    EXPECT_GT(differing(back_buffer, expected), 20);
}

TEST_F(ConsolePicture, AFifteenBitBackBufferGetsTheSamePixelsToo) {
    BITMAP* const sixteen = back_buffer;
    BITMAP* const sixteen_expected = expected;
    set_color_depth(15);
    back_buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    expected = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    ASSERT_EQ(bitmap_color_depth(back_buffer), 15);
    console_add("fifteen bits");
    console_add("and a second line");
    EXPECT_EQ(compare(), 0);
    console_picture_release();
    destroy_bitmap(back_buffer);
    destroy_bitmap(expected);
    set_color_depth(16);
    back_buffer = sixteen;
    expected = sixteen_expected;
    EXPECT_EQ(compare(), 0) << "back at 16 bits, the picture made again";
}

}  // namespace
