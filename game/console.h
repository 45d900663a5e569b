// The message console: the last nine lines of text in a text list, and the
// panel that shows them in outlined green at the top of the screen.
#pragma once

#include <allegro.h>

#include <cstdint>

constexpr int CONSOLE_LIST_SIZE = 10240;
constexpr int CONSOLE_LINES = 9;
constexpr int CONSOLE_ITEMS = 10;  // the tenth item is never used
constexpr int CONSOLE_LINE_SIZE = 1024;
constexpr int CONSOLE_PANEL_X = 271;
constexpr int CONSOLE_TEXT_X = 292;  // where the first line's bright text starts
constexpr int CONSOLE_TEXT_Y = 21;   // the first line's top rim

// A console's lines: a text list of ten items in a fixed buffer.
struct Console {
    char lines[CONSOLE_LIST_SIZE] = {};
    int count = 0;  // lines in use, 0 to 9
    std::uint32_t revision = 0;  // changes with every add and clear
};

// Makes the console ten empty items and no line in use.
void console_clear(Console& console);
// Adds one line; when nine are in use the oldest scrolls out first.
void console_add(Console& console, const char* text);
// Copies line n (0 to 8) into out, at most out_size - 1 characters.
void console_line(const Console& console, int n, char* out, int out_size);

// The program's console, written on the main thread (game set-up, the
// frame's steps) and shown by draw_console; the names the game uses:
extern Console console;
extern char (&console_lines)[CONSOLE_LIST_SIZE];
extern int& console_count;

// The same operations on the program's console.
void console_clear();
void console_add(const char* text);
void console_line(int n, char* out, int out_size);

// Draws the panel background and the program's nine lines into the back
// buffer. The lines' outlined text is drawn once into a picture of its own
// and that picture is drawn from then on, until the lines change.
void draw_console();
// Draws the lines' text as draw_console's picture holds it, one textout
// call at a time, into `target` whose top-left corner stands for
// (origin_x, origin_y) of the back buffer.
void draw_console_text(BITMAP* target, int origin_x, int origin_y);
// Frees the text picture; the next draw_console makes it again.
void console_picture_release();
