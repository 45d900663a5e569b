// The nine-line message console and its panel.
#include "game/console.h"

#include "game/draw_item.h"
#include "game/program.h"
#include "ui/text_list.h"

Console console;
char (&console_lines)[CONSOLE_LIST_SIZE] = console.lines;
int& console_count = console.count;

void console_clear(Console& c) {
    text_list_blank(c.lines, sizeof c.lines, CONSOLE_ITEMS);
    c.count = 0;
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

void draw_console() {
    if (back_buffer == nullptr)
        return;
    draw_item(global_data, ITEM_CONSOLE_BACK, CONSOLE_PANEL_X, 0);
    const int dark = makecol(0, 175, 0);
    const int bright = makecol(0, 255, 0);
    char line[CONSOLE_LINE_SIZE];
    for (int i = 0; i < CONSOLE_LINES; i++) {
        text_list_get(console_lines, line, i);
        const int y = 22 + 10 * i;
        // A dark rim from four diagonal copies, the bright text on top.
        textout_ex(back_buffer, font, line, 291, y - 1, dark, -1);
        textout_ex(back_buffer, font, line, 293, y - 1, dark, -1);
        textout_ex(back_buffer, font, line, 291, y + 1, dark, -1);
        textout_ex(back_buffer, font, line, 293, y + 1, dark, -1);
        textout_ex(back_buffer, font, line, 292, y, bright, -1);
    }
}
