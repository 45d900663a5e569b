// The built-in font drawn on a memory bitmap of Allegro without a display.
#include "tests/e2e/font_text.h"

#include "tests/support/headless.h"

FontText render_font_text(const std::string& text) {
    headless_allegro(get_color_depth());  // started once; the depth stays as it was
    FontText out;
    out.width = 8 * static_cast<int>(text.size());
    if (out.width == 0)
        return out;
    BITMAP* bmp = create_bitmap_ex(8, out.width, 8);
    if (bmp == nullptr)
        return out;
    clear_to_color(bmp, 0);
    textout_ex(bmp, font, text.c_str(), 0, 0, 1, -1);
    out.set.resize(static_cast<size_t>(out.width) * 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < out.width; x++)
            out.set[static_cast<size_t>(y) * out.width + x] = getpixel(bmp, x, y) != 0;
    destroy_bitmap(bmp);
    return out;
}
