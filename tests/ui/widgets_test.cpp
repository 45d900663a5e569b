// The widget painters: label sizes, the rectangles of every painter at a few
// pixels, label lines, and pictures from both datafiles.
#include "tests/ui/dialog_fixture.h"
#include "ui/text_list.h"
#include "ui/widgets.h"

#include <string>

namespace {

#define END "\xAC"

TEST(LabelSize, FollowsTheLongestLineAndTheLineCount) {
    const std::string long_line = std::string(150, 'W') + END;
    struct Case {
        const char* text;
        int width, height;
    } cases[] = {
        {"1" END, 14, 12},                         // one character
        {"ab~abcd~abcdefg" END, 8 * 7 + 6, 28},    // three lines, the last the longest
        {"abcdefg~ab~abcd" END, 8 * 7 + 6, 28},    // the first the longest
        {END, 6, 12},                              // empty text: one empty line
        {"~" END, 6, 20},                          // two empty lines
        {"ab" END "cdefgh~ij", 22, 12},            // nothing after LABEL_END counts
        {"abcdefgh", 6, 12},                       // no LABEL_END: shown empty
        {"", 6, 12},
        {long_line.c_str(), 8 * 99 + 6, 12},  // a line is cut at 99
    };
    for (const Case& c : cases) {
        const LabelSize size = label_size(c.text);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
    EXPECT_EQ(label_size(nullptr).width, 6);
}

}  // namespace

// The fixture's members are protected; the probes reach them through this.
class PainterProbe : public DialogTest {
public:
    void check(int x, int y, std::initializer_list<std::pair<std::pair<int, int>, int>> probes,
               const char* name) {
        for (const auto& [at, colour] : probes)
            EXPECT_EQ(pixel(x + at.first, y + at.second), colour)
                << name << " at offset (" << at.first << ", " << at.second << ")";
    }
};

TEST_F(PainterProbe, ButtonIsWhiteEdgedWithTheBackdropOnItsFace) {
    draw_button(100, 100, "");
    check(100, 100,
          {{{-1, -1}, white}, {{0, 0}, white}, {{100, 30}, white}, {{98, 28}, backdrop},
           {{1, 1}, backdrop}, {{99, 29}, backdrop}, {{100, 29}, white}, {{99, 30}, white},
           {{-1, 29}, game},   // the first rectangle stops at row 28
           {{99, -1}, game},   // and at column 98
           {{101, 31}, game}},
          "button");
}

TEST_F(PainterProbe, CaptionHasFourFramesAndTheBackdrop) {
    draw_caption(200, 50, "");
    check(200, 50,
          {{{0, 0}, black}, {{100, 20}, black}, {{1, 1}, dark}, {{99, 19}, dark},
           {{2, 2}, middle}, {{98, 18}, middle}, {{3, 3}, light}, {{97, 17}, light},
           {{4, 4}, backdrop}, {{96, 16}, backdrop}, {{97, 16}, light}, {{96, 17}, light},
           {{-1, 0}, game}, {{101, 21}, game}},
          "caption");
}

TEST_F(PainterProbe, FieldHasFourFramesAndALightGreyFace) {
    draw_field(20, 300, "");
    check(20, 300,
          {{{0, 0}, black}, {{300, 20}, black}, {{1, 1}, dark}, {{299, 19}, dark},
           {{2, 2}, middle}, {{298, 18}, middle}, {{3, 3}, light}, {{150, 10}, light},
           {{297, 17}, light}, {{301, 21}, game}, {{0, 21}, game}},
          "field");
}

TEST_F(PainterProbe, LabelBoxIsSizedFromItsText) {
    draw_label(300, 300, "1" END);
    check(300, 300,
          {{{0, 0}, white}, {{14, 12}, white}, {{14, 0}, white}, {{0, 12}, white},
           {{1, 1}, light}, {{13, 11}, light}, {{15, 13}, game}, {{15, 0}, game}},
          "one-character label");
    draw_label(100, 100, "ab~abcd~abcdefg" END);
    check(100, 100, {{{62, 28}, white}, {{61, 27}, light}, {{63, 28}, game}, {{62, 29}, game}},
          "three-line label");
}

TEST_F(PainterProbe, TextIsWhiteAtItsPlaceInEveryPainter) {
    struct Case {
        const char* name;
        void (*paint)(int, int, const char*);
        const char* text;
        int tx, ty;  // where the first character's cell starts
    } cases[] = {
        {"button", draw_button, "M", 3, 12},
        {"caption", draw_caption, "M", 3, 5},
        {"field", draw_field, "M", 3, 5},
        {"label", draw_label, "M " END, 3, 2},
    };
    for (const Case& c : cases) {
        clear_to_color(back_buffer, game);
        c.paint(100, 100, c.text);
        EXPECT_GT(count_pixels(back_buffer, 100 + c.tx, 100 + c.ty, 8, 8, white), 0) << c.name;
        // The cell of a second character holds none.
        EXPECT_EQ(count_pixels(back_buffer, 100 + c.tx + 8, 100 + c.ty, 8, 8, white), 0)
            << c.name;
    }
}

TEST_F(PainterProbe, LabelLinesAreEightPixelsApart) {
    draw_label(10, 10, "M~~M" END);  // lines 0 and 2 hold a character, line 1 none
    EXPECT_GT(count_pixels(back_buffer, 13, 12, 8, 8, white), 0);
    EXPECT_EQ(count_pixels(back_buffer, 13, 20, 8, 8, white), 0);
    EXPECT_GT(count_pixels(back_buffer, 13, 28, 8, 8, white), 0);
}

TEST_F(PainterProbe, LabelWithoutEndOrWithALongLineNeverOverflows) {
    // No LABEL_END: an empty 6 x 12 box, no text.
    draw_label(10, 10, "MMMM");
    EXPECT_EQ(count_pixels(back_buffer, 10, 10, 40, 20, white), 7 * 13 - 5 * 11);
    // A line of 150 characters shows 99 of them.
    destroy_bitmap(back_buffer);
    back_buffer = create_bitmap(1300, 40);
    clear_to_color(back_buffer, game);
    const std::string line = std::string(150, 'M') + END;
    draw_label(0, 0, line.c_str());
    EXPECT_GT(count_pixels(back_buffer, 3 + 8 * 98, 2, 8, 8, white), 0);  // the 99th is drawn
    // The box ends at x = 8 * 99 + 6; nothing of the line lies beyond it.
    EXPECT_EQ(count_pixels(back_buffer, 8 * 99 + 7, 0, 1300 - 8 * 99 - 7, 40, white), 0);
}

TEST_F(PainterProbe, PicturesComeFromTheDatafileTheSourceNames) {
    struct Case {
        const char* name;
        int source, object;
        int colour;  // at (5, 5) of the picture; game where nothing is drawn
    } cases[] = {
        {"tileset picture", SOURCE_TILESET, TILESET_PICTURE, yellow},
        {"global picture", 2, GLOBAL_PICTURE, red},
        {"any source but 1 is global", 7, GLOBAL_PICTURE, red},
        {"tileset item that is no bitmap", SOURCE_TILESET, TILESET_DATA_ITEM, game},
        {"past the end of the tileset", SOURCE_TILESET, DIALOG_BACKDROP, game},
        {"negative object", 2, -1, game},
    };
    for (const Case& c : cases) {
        clear_to_color(back_buffer, game);
        draw_picture(c.source, c.object, 40, 40);
        EXPECT_EQ(pixel(45, 45), c.colour) << c.name;
        EXPECT_EQ(pixel(40 + 32, 45), game) << c.name;  // 32 wide, no more
    }
    clear_to_color(back_buffer, game);
    draw_picture(2, GLOBAL_PICTURE, 40, 40);
    EXPECT_EQ(pixel(40, 40), game);  // the mask colour is transparent
}

TEST_F(PainterProbe, NoBackdropAndNoBackBufferDrawNothingAndDoNotCrash) {
    global_data = nullptr;
    draw_button(100, 100, "x");
    EXPECT_EQ(pixel(150, 115), white);  // the face stays white without the backdrop
    BITMAP* kept = back_buffer;
    back_buffer = nullptr;
    draw_button(0, 0, "x");
    draw_caption(0, 0, "x");
    draw_field(0, 0, "x");
    draw_label(0, 0, "x" END);
    draw_picture(2, GLOBAL_PICTURE, 0, 0);
    back_buffer = kept;
}
