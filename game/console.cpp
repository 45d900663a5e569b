// The nine-line message console and its panel.
#include "game/console.h"

#include "game/draw_item.h"
#include "game/draw_item_spans.h"
#include "game/program.h"
#include "ui/text_list.h"

Console console;
char (&console_lines)[CONSOLE_LIST_SIZE] = console.lines;
int& console_count = console.count;

void console_clear(Console& c) {
    text_list_blank(c.lines, sizeof c.lines, CONSOLE_ITEMS);
    c.count = 0;
    c.revision++;
}

void console_add(Console& c, const char* text) {
    if (c.count < 0 || c.count > CONSOLE_LINES)
        c.count = CONSOLE_LINES;
    if (c.count == CONSOLE_LINES) {
        // Read all eight survivors before writing any: writing item 0 moves
        // the items behind it.
        static char kept[CONSOLE_LINES - 1][CONSOLE_LINE_SIZE];
        for (int i = 1; i < CONSOLE_LINES; i++)
            text_list_get(c.lines, kept[i - 1], i);
        for (int i = 1; i < CONSOLE_LINES; i++)
            text_list_set(kept[i - 1], c.lines, i - 1);
        c.count = CONSOLE_LINES - 1;
    }
    text_list_set(text, c.lines, c.count);
    c.count++;
    c.revision++;
}

void console_line(const Console& c, int n, char* out, int out_size) {
    if (out == nullptr || out_size <= 0)
        return;
    text_list_get(c.lines, sizeof c.lines, out, static_cast<size_t>(out_size), n);
}

void console_clear() {
    console_clear(console);
}

void console_add(const char* text) {
    console_add(console, text);
}

void console_line(int n, char* out, int out_size) {
    console_line(console, n, out, out_size);
}

void draw_console_text(BITMAP* target, int origin_x, int origin_y) {
    const int dark = makecol(0, 175, 0);
    const int bright = makecol(0, 255, 0);
    char line[CONSOLE_LINE_SIZE];
    for (int i = 0; i < CONSOLE_LINES; i++) {
        text_list_get(console_lines, line, i);
        const int x = CONSOLE_TEXT_X - origin_x;
        const int y = CONSOLE_TEXT_Y + 1 + 10 * i - origin_y;
        // A dark rim from four diagonal copies, the bright text on top.
        textout_ex(target, font, line, x - 1, y - 1, dark, -1);
        textout_ex(target, font, line, x + 1, y - 1, dark, -1);
        textout_ex(target, font, line, x - 1, y + 1, dark, -1);
        textout_ex(target, font, line, x + 1, y + 1, dark, -1);
        textout_ex(target, font, line, x, y, bright, -1);
    }
}

namespace {

// The text picture: the lines' pixels on the mask colour, from the rim's
// left column and top row to the back buffer's right edge and the last
// line's bottom rim. Its pixels are those 45 textout calls write, so
// drawing it masked writes exactly what they would.
struct TextPicture {
    BITMAP* bitmap = nullptr;
    ItemSpans* spans = nullptr;  // at 15 and 16 bits
    std::uint32_t revision = 0;
    const FONT* font_used = nullptr;
    int depth = 0, width = 0;
};
TextPicture text_picture;

int picture_left() { return CONSOLE_TEXT_X - 1; }
int picture_top() { return CONSOLE_TEXT_Y; }

bool text_picture_current(BITMAP* target) {
    const TextPicture& p = text_picture;
    return p.bitmap != nullptr && p.revision == console.revision && p.font_used == font &&
           p.depth == bitmap_color_depth(target) && p.width == target->w;
}

// Makes the picture for `target` anew; false when it cannot be made.
bool make_text_picture(BITMAP* target) {
    console_picture_release();
    const int w = target->w - picture_left();
    const int h = 10 * (CONSOLE_LINES - 1) + 2 + text_height(font);
    if (w <= 0)
        return false;
    TextPicture& p = text_picture;
    p.bitmap = create_bitmap_ex(bitmap_color_depth(target), w, h);
    if (p.bitmap == nullptr)
        return false;
    clear_to_color(p.bitmap, bitmap_mask_color(p.bitmap));
    draw_console_text(p.bitmap, picture_left(), picture_top());
    p.spans = make_item_spans(p.bitmap);  // null at other depths: draw_sprite then
    p.revision = console.revision;
    p.font_used = font;
    p.depth = bitmap_color_depth(target);
    p.width = target->w;
    return true;
}

}  // namespace

void console_picture_release() {
    TextPicture& p = text_picture;
    if (p.spans != nullptr)
        destroy_item_spans(p.spans);
    if (p.bitmap != nullptr)
        destroy_bitmap(p.bitmap);
    p = TextPicture{};
}

void draw_console() {
    if (back_buffer == nullptr)
        return;
    draw_item(global_data, ITEM_CONSOLE_BACK, CONSOLE_PANEL_X, 0);
    if (!text_picture_current(back_buffer) && !make_text_picture(back_buffer)) {
        draw_console_text(back_buffer, 0, 0);
        return;
    }
    if (text_picture.spans != nullptr)
        draw_item_spans(back_buffer, text_picture.spans, picture_left(), picture_top());
    else
        draw_sprite(back_buffer, text_picture.bitmap, picture_left(), picture_top());
}
