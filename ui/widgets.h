// The widget painters: buttons, caption boxes, entry fields and labels, drawn
// into the dialog context's target at screen positions, and the label size
// rule.
#pragma once

#include <allegro.h>

#include "ui/dialog_layout.h"

constexpr int BUTTON_W = 100;  // hit box of a button
constexpr int BUTTON_H = 30;
constexpr int FIELD_W = 300;   // hit box of an entry field
constexpr int FIELD_H = 20;
constexpr int LABEL_LINE_MAX = 99;  // characters a label line shows; the rest is cut
constexpr int FONT_PX = 8;          // the built-in font's cell

// The painters' colours, made with makecol at the colour depth in use.
int colour_black();
int colour_dark_grey();    // 60, 60, 60
int colour_middle_grey();  // 120, 120, 120
int colour_light_grey();   // 180, 180, 180
int colour_white();

// A label's box: width 8·L + 6, height 8·N + 4, for N lines whose longest has
// L characters. The text runs to LABEL_END; '~' breaks lines. A text that ends
// (at its NUL) before any LABEL_END is shown empty: one line of no characters.
struct LabelSize {
    int width;
    int height;
};
LabelSize label_size(const char* text);

// Painters; (x, y) is the widget's top-left corner on the screen. Nothing is
// drawn without a target; the backdrop is left out when the pictures source
// has no bitmap at DIALOG_BACKDROP.
void draw_button(int x, int y, const char* text);
void draw_caption(int x, int y, const char* text);
void draw_field(int x, int y, const char* text);
void draw_label(int x, int y, const char* text);

// Draws the top-left 32 x 32 pixels of object `object` of the tiles source
// (source SOURCE_TILESET) or the pictures source (any other) with masked_blit.
// An object that is not a bitmap of that datafile is not drawn.
void draw_picture(int source, int object, int x, int y);

// Stretches the whole DIALOG_BACKDROP picture onto w x h pixels at (x, y)
// of the target; nothing for an empty area.
void draw_backdrop(int x, int y, int w, int h);
