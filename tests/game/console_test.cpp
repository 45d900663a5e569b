// The message console: greeting, scrolling, '$' inside texts, the panel.
#include "game/console.h"
#include "game/game_setup.h"
#include "tests/game/test_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the message console through its text and through its drawn pixels. Most tests reset the
// shared console with game_setup, which leaves two greeting lines, then add texts and compare the
// count and the lines read back; the scrolling test builds its own Console instead. The helper
// reads every slot of the list, used or not, so an expected list needs nine entries, with empty
// strings for unused slots. The panel test draws the shared console and probes single pixels of
// the result.
std::vector<std::string> lines(const Console& c = console) {
    std::vector<std::string> all;
    for (int n = 0; n < CONSOLE_LINES; n++) {
        char line[CONSOLE_LINE_SIZE];
        console_line(c, n, line, sizeof line);
        all.emplace_back(line);
    }
    return all;
}

TEST(Console, GameSetUpLeavesTheGreeting) {
    headless_allegro(16);
    // This line must be gone after set-up: were it kept, the count would be 3 and the greeting
    // would not come first.
    console_add("left over from before");
    game_setup();
    EXPECT_EQ(console_count, 2);
    const std::vector<std::string> expected = {"Welcome to Pelmira", "-version alpha1", "", "", "", "", "", "", ""};
    EXPECT_EQ(lines(), expected);
}

// The two greeting lines count towards the nine. With 7 added the list is just full; with 25
// added, 27 lines went in and 18 scrolled out, the greeting and m1 to m16, which leaves m17 to
// m25.
TEST(Console, ScrollsOnceNineLinesAreInUse) {
    struct Case {
        int added;  // after the two greeting lines
        int count;
        std::vector<std::string> expected;
    } cases[] = {
        {7, 9, {"Welcome to Pelmira", "-version alpha1", "m1", "m2", "m3", "m4", "m5", "m6", "m7"}},
        {8, 9, {"-version alpha1", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"}},
        {9, 9, {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"}},
        {25, 9, {"m17", "m18", "m19", "m20", "m21", "m22", "m23", "m24", "m25"}},
    };
    for (const Case& c : cases) {
        Console greeted;  // as game set-up leaves it
        console_clear(greeted);
        console_add(greeted, GREETING);
        console_add(greeted, VERSION_LINE);
        for (int i = 1; i <= c.added; i++)
            console_add(greeted, ("m" + std::to_string(i)).c_str());
        EXPECT_EQ(greeted.count, c.count) << c.added << " added";
        EXPECT_EQ(lines(greeted), c.expected) << c.added << " added";
    }
}

TEST(Console, EmptyAndLongTextsScrollLikeAnyOther) {
    game_setup();
    for (int i = 0; i < 8; i++)
        console_add("");
    // The text is compared whole, so CONSOLE_LINE_SIZE has to leave room for 1000 characters and
    // the terminator. It is the eleventh line, so both greeting lines are out and the eight empty
    // ones remain.
    const std::string long_line(1000, 'w');
    console_add(long_line.c_str());
    EXPECT_EQ(console_count, 9);
    const std::vector<std::string> expected = {"", "", "", "", "", "", "", "", long_line};
    EXPECT_EQ(lines(), expected);
}

TEST(Console, DollarSplitsATextOntoTheNextLineUntilItIsWritten) {
    game_setup();
    console_add("first$second");
    // The part after the '$' is stored but not counted: "second" sits at index 3, the slot the
    // next text takes, so "third" replaces it.
    EXPECT_EQ(console_count, 3);
    std::vector<std::string> seen = lines();
    EXPECT_EQ(seen[2], "first");
    EXPECT_EQ(seen[3], "second");
    console_add("third");
    seen = lines();
    EXPECT_EQ(seen[2], "first");
    EXPECT_EQ(seen[3], "third");
    EXPECT_EQ(seen[4], "");
}

TEST(Console, ManyDollarsNeverWriteOutsideTheList) {
    game_setup();
    const std::string dollars(3000, '$');
    for (int i = 0; i < 20; i++)
        console_add(dollars.c_str());
    EXPECT_EQ(console_count, 9);
    console_add("still here");
    // With the list full, a new text lands in the last slot, index 8, even after the runs of '$'.
    EXPECT_EQ(lines()[8], "still here");
}

TEST(Console, PanelShowsBackgroundAndOutlinedGreenLines) {
    TestArt art;
    game_setup();
    console_add("WWWWWWWW");
    draw_console();
    const int bright = makecol(0, 255, 0), dark = makecol(0, 175, 0);
    EXPECT_EQ(pixel(271, 0), console_back_colour());
    EXPECT_EQ(pixel(270, 0), 0);
    // Line i is written at y 22 + 10 i; line 2 holds the W's.
    int bright_count = 0, dark_count = 0;
    // The W's are drawn at y 42 and x 292 in 8 x 8 letters, and the dark copies reach one pixel
    // further on each side, so the text covers y 41 to 50 and x 291 to 356.
    for (int y = 41; y <= 50; y++)
        for (int x = 291; x < 291 + 8 * 8 + 2; x++) {
            bright_count += pixel(x, y) == bright;
            dark_count += pixel(x, y) == dark;
        }
    EXPECT_GT(bright_count, 50);
    EXPECT_GT(dark_count, 20);
    // The rim is one pixel wide: left of the first letter the dark copy at
    // x 291 shows, while nothing lies at 290.
    bool rim_left = false;
    for (int y = 41; y <= 50; y++) {
        EXPECT_NE(pixel(290, y), bright);
        EXPECT_NE(pixel(290, y), dark);
        rim_left |= pixel(291, y) == dark;
    }
    EXPECT_TRUE(rim_left);
    // Lines past the last one in use stay background.
    for (int x = 291; x < 400; x++)
        EXPECT_EQ(pixel(x, 22 + 10 * 5 + 3), console_back_colour());
}

}  // namespace
