// The widget painters and the label size rule.
#include "ui/widgets.h"

#include "ui/datafile_picture.h"
#include "ui/dialog_context.h"
#include "ui/text_list.h"

#include <cstring>

// Paints dialog widgets in layers, later ones covering earlier ones: filled rectangles, then for
// some the stretched backdrop, then white text. The target is asked for anew through
// dialog_target() and no state is kept here between calls. Colours are made at each use because
// makecol's result depends on the colour depth. label_size and draw_label both measure with
// label_length and cut lines at LABEL_LINE_MAX, so the box fits its lines only while the two keep
// the same rules.
int colour_black() { return makecol(0, 0, 0); }
int colour_dark_grey() { return makecol(60, 60, 60); }
int colour_middle_grey() { return makecol(120, 120, 120); }
int colour_light_grey() { return makecol(180, 180, 180); }
int colour_white() { return makecol(255, 255, 255); }

namespace {

// The cast matters where char is signed: 0xAC would then be negative and never equal LABEL_END.
bool is_label_end(char c) { return static_cast<unsigned char>(c) == LABEL_END; }

// Length of the label text before LABEL_END, or -1 when the text has none.
int label_length(const char* text) {
    if (text == nullptr)
        return -1;
    // No length limits this scan, so the text must hold a LABEL_END or a NUL.
    for (int i = 0;; i++) {
        if (is_label_end(text[i]))
            return i;
        if (text[i] == '\0')
            return -1;
    }
}

// rectfill includes both corners, so x2 = x1 + 100 paints 101 columns.
void fill(int x1, int y1, int x2, int y2, int colour) {
    rectfill(dialog_target(), x1, y1, x2, y2, colour);
}

// Background -1 makes textout_ex draw the glyphs alone, leaving the backdrop visible around them.
void text_at(int x, int y, const char* text) {
    if (text != nullptr)
        textout_ex(dialog_target(), font, text, x, y, colour_white(), -1);
}

// Black, dark, middle and light grey rectangles, each one pixel inside the
// last, from (x, y)-(x + w, y + h): the frame of captions and fields.
void framed_box(int x, int y, int w, int h) {
    const int colours[] = {colour_black(), colour_dark_grey(), colour_middle_grey(),
                           colour_light_grey()};
    for (int i = 0; i < 4; i++)
        fill(x + i, y + i, x + w - i, y + h - i, colours[i]);
}

}  // namespace

LabelSize label_size(const char* text) {
    const int length = label_length(text);
    int lines = 1;
    int longest = 0;
    int current = 0;
    // A length of -1 skips the loop and gives the empty box, 6 x 12. "ab~cde" before LABEL_END
    // gives two lines, the longest of 3 characters, so 30 x 20.
    for (int i = 0; i < length; i++) {
        if (text[i] == '~') {
            lines++;
            current = 0;
        } else if (current < LABEL_LINE_MAX && ++current > longest) {
            longest = current;
        }
    }
    return {FONT_PX * longest + 6, FONT_PX * lines + 4};
}

void draw_backdrop(int x, int y, int w, int h) {
    BITMAP* target = dialog_target();
    BITMAP* backdrop = drawable_item(dialog_pictures(), DIALOG_BACKDROP, target);
    if (backdrop == nullptr || w <= 0 || h <= 0)
        return;
    stretch_blit(backdrop, target, 0, 0, backdrop->w, backdrop->h, x, y, w, h);
}

void draw_button(int x, int y, const char* text) {
    if (dialog_target() == nullptr)
        return;
    fill(x - 1, y - 1, x + 98, y + 28, colour_white());
    fill(x, y, x + 100, y + 30, colour_white());
    // Covers x + 1 to x + 99, leaving the white rectangle visible as an edge all round.
    draw_backdrop(x + 1, y + 1, 99, 29);
    text_at(x + 3, y + 12, text);
}

void draw_caption(int x, int y, const char* text) {
    if (dialog_target() == nullptr)
        return;
    framed_box(x, y, 100, 20);
    // The innermost grey box spans x + 3 to x + 97, so the backdrop leaves one pixel of it on each
    // side.
    draw_backdrop(x + 4, y + 4, 93, 13);
    text_at(x + 3, y + 5, text);
}

void draw_field(int x, int y, const char* text) {
    if (dialog_target() == nullptr)
        return;
    framed_box(x, y, 300, 20);
    text_at(x + 3, y + 5, text);
}

void draw_label(int x, int y, const char* text) {
    if (dialog_target() == nullptr)
        return;
    const LabelSize size = label_size(text);
    fill(x, y, x + size.width, y + size.height, colour_white());
    fill(x + 1, y + 1, x + size.width - 1, y + size.height - 1, colour_light_grey());

    const int length = label_length(text);
    char line[LABEL_LINE_MAX + 1];
    int start = 0;
    // With <=, an empty last line still gets its turn, and a length of -1 draws none. "ab~c" has
    // length 4: start goes 0, 3, then 5, which ends the loop after two lines.
    for (int i = 0; start <= length; i++) {
        int end = start;
        while (end < length && text[end] != '~')
            end++;
        int count = end - start;
        // Keeps the copy and its NUL within line, which holds LABEL_LINE_MAX + 1 bytes.
        if (count > LABEL_LINE_MAX)
            count = LABEL_LINE_MAX;
        std::memcpy(line, text + start, static_cast<size_t>(count));
        line[count] = '\0';
        text_at(x + 3, y + 2 + FONT_PX * i, line);
        start = end + 1;
    }
}

void draw_picture(int source, int object, int x, int y) {
    const DATAFILE* data = source == SOURCE_TILESET ? dialog_tiles() : dialog_pictures();
    BITMAP* target = dialog_target();
    BITMAP* picture = drawable_item(data, object, target);
    if (picture == nullptr)
        return;
    // masked_blit skips pixels in the bitmap's mask colour, so what was drawn before shows through
    // there.
    masked_blit(picture, target, 0, 0, x, y, PICTURE_SIZE, PICTURE_SIZE);
}
