// Text as the game writes it with Allegro's built-in 8 x 8 font, rendered
// here too so that a line on the screen is compared pixel by pixel.
#pragma once

#include "tests/e2e/screen.h"

#include <string>
#include <vector>

// The pixels the font sets for `text` written at (0, 0): 8 per character
// across, 8 down.
struct FontText {
    int width = 0;
    std::vector<unsigned char> set;  // row by row, 1 where the font sets a pixel
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < 8 && set[static_cast<size_t>(y) * width + x] != 0;
    }
};
FontText render_font_text(const std::string& text);

// Pixels of the box `chars` characters wide at (x, y) that disagree with
// `text` written there in `colour`: set by the font but not that colour, or
// that colour where the font sets nothing. 0 when exactly the text shows.
template <typename Picture>
int text_mismatches(const Picture& p, int x, int y, const std::string& text, Rgb colour, int chars,
                    int tolerance = 12) {
    const FontText glyphs = render_font_text(text);
    int wrong = 0;
    for (int dy = 0; dy < 8; dy++)
        for (int dx = 0; dx < 8 * chars; dx++)
            wrong += near(p.at(x + dx, y + dy), colour, tolerance) != glyphs.at(dx, dy);
    return wrong;
}
