// The art builder's readers: well-formed sources load, and every kind of
// bad line is refused with a message naming the file and line, never read
// past a buffer (the tests run under the sanitizers too).
#include "tools/art/art_script.h"
#include "tools/art/art_sources.h"
#include "tools/art/palette.h"
#include "tools/art/pixel_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <string>

#include <unistd.h>

namespace {

// Each test runs as a process of its own, side by side with the others, so
// each process writes in a folder named after its id: two tests writing
// "map_palette.txt" must not read each other's half-written file.
// The folder goes when the process ends, so runs leave nothing in /tmp.
struct TempFolder {
    std::string dir = ::testing::TempDir() + "/art_tests_" + std::to_string(getpid());
    // Runs at normal process exit, because temp_folder() holds the object in a function static.
    // The error_code overload is used since a destructor must not throw: a folder that cannot be
    // removed is left without ending the process.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

std::string temp_folder() {
    static TempFolder folder;
    // Does nothing when the folder is already there, so each call may repeat it.
    std::filesystem::create_directories(folder.dir);
    return folder.dir;
}

// Returns the file's path even when it could not be opened; the test has then already been marked
// as failed. Mode "w" empties an existing file, so the cases of one test can reuse a name. A name
// holding a subfolder needs that folder made first, as sources_with does.
std::string write_temp(const std::string& name, const std::string& text) {
    std::string path = temp_folder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a string does not allow.
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

// Holds bare pointers, so text built at run time must stay alive in a named string until the cases
// have been read.
struct BadText {
    const char* what;
    const char* text;
    const char* message_part;  // the message must contain this
};

// Hands every case's text to `read`, which must refuse it (return -1) with
// a message holding the case's message part.
template <typename Read>
void expect_refused(std::span<const BadText> cases, Read read) {
    for (const BadText& c : cases) {
        // A fresh, zeroed buffer for each case, so a message left by the previous case cannot
        // satisfy the search below.
        char error[320] = {};
        EXPECT_EQ(read(c.text, error, static_cast<int>(sizeof error)), -1) << c.what;
        EXPECT_NE(std::string(error).find(c.message_part), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PaletteFile, ReadsNamedColours) {
    Palette p;
    char error[256] = {};
    // Of these four lines two hold an entry: the comment and the blank line add nothing to the
    // count, and the words after the second # are not taken as extra channels.
    std::string path = write_temp("good_palette.txt", "# comment\ngrass 80 142 60\n\nsky 1 2 3 # trailing\n");
    ASSERT_EQ(palette_load(path.c_str(), p, error, sizeof error), 0) << error;
    ASSERT_EQ(p.count, 2);
    const PaletteEntry* sky = palette_find(p, "sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->colour, (Rgb{1, 2, 3}));
    EXPECT_EQ(palette_find(p, "sea"), nullptr);
}

TEST(PaletteFile, RefusesBadLines) {
    const BadText cases[] = {
        {"missing channel", "grass 1 2\n", ":1:"},
        {"channel too big", "ok 1 2 3\ngrass 1 2 256\n", ":2:"},
        {"negative channel", "grass -1 2 3\n", ":1:"},
        {"not a number", "grass 1 x 3\n", ":1:"},
        {"extra word", "grass 1 2 3 4\n", ":1:"},
        {"name twice", "grass 1 2 3\ngrass 4 5 6\n", "twice"},
        {"name too long", "a_name_far_too_long_for_the_table 1 2 3\n", ":1:"},
    };
    expect_refused(cases, [](const char* text, char* error, int size) {
        Palette p;
        return palette_load(write_temp("bad_palette.txt", text).c_str(), p, error, size);
    });
    Palette p;
    char error[256] = {};
    EXPECT_EQ(palette_load("/no/such/palette.txt", p, error, sizeof error), -1);
}

TEST(ItemList, ReadsNumbersSizesAndSteps) {
    auto s = std::make_unique<ArtScript>();
    char error[256] = {};
    // Item 1 stands before item 0 on purpose: entries are found by their number, not by their
    // place in the file. A semicolon parts the steps, and in each step the first word is the name
    // and the rest are arguments kept as text, so "overlay 90 35" gives argc 2 and arg[1] "35".
    std::string path = write_temp("good_items.txt", "1 640x480 overlay 90 35 ; fill night\n0 32x32 grass 1\n");
    ASSERT_EQ(art_script_load(path.c_str(), *s, error, sizeof error), 0) << error;
    ASSERT_EQ(s->count, 2);
    EXPECT_EQ(s->item[1].w, 640);
    EXPECT_EQ(s->item[1].h, 480);
    ASSERT_EQ(s->item[1].step_count, 2);
    EXPECT_STREQ(s->item[1].step[0].name, "overlay");
    ASSERT_EQ(s->item[1].step[0].argc, 2);
    EXPECT_STREQ(s->item[1].step[0].arg[1], "35");
    EXPECT_STREQ(s->item[1].step[1].name, "fill");
}

TEST(ItemList, RefusesBadLines) {
    // The last two cases concern the list as a whole, so their messages are matched by wording and
    // not by a line number. Numbers must run from 0 without a gap, though they may come in any
    // order.
    const BadText cases[] = {
        {"no steps", "0 32x32\n", ":1:"},
        {"only separators", "0 32x32 ; ;\n", ":1:"},
        {"bad size", "0 32by32 grass\n", ":1:"},
        {"zero size", "0 0x32 grass\n", ":1:"},
        {"size beyond the canvas", "0 32x5000 grass\n", ":1:"},
        {"negative number", "-1 32x32 grass\n", ":1:"},
        {"number beyond the table", "96 32x32 grass\n", ":1:"},
        {"too many arguments", "0 32x32 s 1 2 3 4 5 6 7 8\n", ":1:"},
        {"too many steps", "0 32x32 a ; b ; c ; d ; e ; f ; g\n", ":1:"},
        {"number twice", "0 32x32 grass\n0 32x32 dirt\n", "twice"},
        {"a gap", "0 32x32 grass\n2 32x32 dirt\n", "item 1 is missing"},
        {"empty file", "# nothing\n", "no items"},
    };
    expect_refused(cases, [](const char* text, char* error, int size) {
        auto s = std::make_unique<ArtScript>();
        return art_script_load(write_temp("bad_items.txt", text).c_str(), *s, error, size);
    });
}

TEST(PixelMapFile, ReadsRowsAndDrawsMirrored) {
    Palette p;
    char error[256] = {};
    std::string pal = write_temp("map_palette.txt", "ink 10 20 30\n");
    ASSERT_EQ(palette_load(pal.c_str(), p, error, sizeof error), 0) << error;
    auto m = std::make_unique<PixelMap>();
    // The bars close a row and are not cells, so "|k..|" is 3 wide. A legend line ties one
    // character to a palette colour or to the word mask.
    std::string path = write_temp("good_map.txt", "legend . mask\nlegend k ink\n|k..|\n|.k.|\n");
    ASSERT_EQ(pixel_map_load(path.c_str(), p, *m, error, sizeof error), 0) << error;
    EXPECT_EQ(m->w, 3);
    EXPECT_EQ(m->h, 2);
    Canvas c = canvas_make(5, 3, Rgb{1, 1, 1});
    // Mirrored, map column x lands on canvas column 1 + (3 - 1 - x): the k in column 0 goes to 3,
    // and the k in the middle of the second row stays in the middle, at (2, 2).
    pixel_map_draw(c, *m, 1, 1, true);
    EXPECT_EQ(canvas_get(c, 3, 1), (Rgb{10, 20, 30}));  // (0, 0) of the map, mirrored
    EXPECT_EQ(canvas_get(c, 2, 2), (Rgb{10, 20, 30}));
    EXPECT_EQ(canvas_get(c, 1, 1), (Rgb{1, 1, 1}));     // mask cells leave the canvas alone
    // On the 5 x 3 canvas just the map's cell (0, 0) falls inside, at (4, 2), and it is a k.
    pixel_map_draw(c, *m, 4, 2, false);                 // partly outside: clipped
    EXPECT_EQ(canvas_get(c, 4, 2), (Rgb{10, 20, 30}));
}

TEST(PixelMapFile, RefusesBadMaps) {
    Palette p;
    char error[256] = {};
    std::string pal = write_temp("map_palette.txt", "ink 10 20 30\n");
    ASSERT_EQ(palette_load(pal.c_str(), p, error, sizeof error), 0) << error;
    // One cell more than the widest row allowed. This string and too_tall are named variables
    // because the table below keeps their c_str() pointers.
    const std::string wide_row = "legend . mask\n|" + std::string(PIXEL_MAP_MAX + 1, '.') + "|\n";
    std::string tall;
    // Counting up to and including PIXEL_MAP_MAX gives one row too many.
    for (int i = 0; i <= PIXEL_MAP_MAX; i++)
        tall += "|.|\n";
    const std::string too_tall = "legend . mask\n" + tall;
    const BadText cases[] = {
        {"character without legend", "legend . mask\n|.x|\n", "no legend"},
        {"unknown colour", "legend k paint\n|k|\n", "unknown colour"},
        {"key of two characters", "legend kk ink\n|k|\n", ":1:"},
        {"key given twice", "legend k ink\nlegend k mask\n|k|\n", ":2:"},
        {"rows of two widths", "legend . mask\n|..|\n|...|\n", ":3:"},
        {"row not closed", "legend . mask\n|..\n", ":2:"},
        {"row too wide", wide_row.c_str(), ":2:"},
        {"too many rows", too_tall.c_str(), "rows"},
        {"stray text", "legend . mask\nhello\n", ":2:"},
        {"no rows", "legend . mask\n", "no rows"},
    };
    // The palette is loaded once and shared by all cases, while each case gets a new map.
    expect_refused(cases, [&p](const char* text, char* error, int size) {
        auto m = std::make_unique<PixelMap>();
        return pixel_map_load(write_temp("bad_map.txt", text).c_str(), p, *m, error, size);
    });
}

// A data folder of the given item list over a one-colour palette.
std::unique_ptr<ArtSources> sources_with(const std::string& items) {
    std::string dir = temp_folder() + "/art_sources";
    // Must come before the write_temp calls, which do not make folders. The sprites folder stays
    // empty, so a well-formed pixel map name fails when its file is opened.
    std::filesystem::create_directories(dir + "/sprites");
    write_temp("art_sources/palette.txt", "night 8 10 24\n");
    write_temp("art_sources/tiles.txt", items);
    // Both lists get the same items, so the folder loads whole; the tests draw from tiles.
    write_temp("art_sources/globals.txt", items);
    auto s = std::make_unique<ArtSources>();
    char error[256] = {};
    EXPECT_EQ(art_sources_load(dir.c_str(), *s, error, sizeof error), 0) << error;
    return s;
}

TEST(DrawItem, FailsCleanlyOnBadSteps) {
    // These lists are well formed and must load; the refusal has to come from art_draw_item when
    // it runs the step. A list that did not load would be reported by sources_with.
    const BadText cases[] = {
        {"unknown step", "0 32x32 paint 1\n", "unknown step"},
        {"unknown colour", "0 32x32 fill sea\n", "unknown colour"},
        {"argument out of range", "0 640x480 overlay 400\n", "expected 0..359"},
        {"argument not a number", "0 640x480 overlay up\n", "argument 1"},
        {"bad path sides", "0 32x32 path nx\n", "sides"},
        {"shore with three sides", "0 32x32 shore nes 3\n", "sides"},
        {"missing pixel map", "0 32x32 sprite nothing_here 0 0\n", "cannot open"},
        {"pixel map name leaving the folder", "0 32x32 sprite ../palette 0 0\n", "only a-z"},
        {"tree piece outside the tree", "0 32x32 tree 2 0\n", "expected 0..1"},
    };
    expect_refused(cases, [](const char* text, char* error, int size) {
        auto s = sources_with(text);
        Canvas out;
        return art_draw_item(*s, s->tiles, 0, out, error, size);
    });
    auto s = sources_with("0 32x32 fill night\n");
    Canvas out;
    char error[320] = {};
    // The list holds item 0 alone, so 1 is the first number past its end.
    EXPECT_EQ(art_draw_item(*s, s->tiles, 1, out, error, sizeof error), -1) << "no item 1";
    ASSERT_EQ(art_draw_item(*s, s->tiles, 0, out, error, sizeof error), 0) << error;
    // The last pixel of the 32 x 32 item, which shows that the fill reaches the far corner.
    EXPECT_EQ(canvas_get(out, 31, 31), (Rgb{8, 10, 24}));
}

TEST(KeepOffMask, OnlyTrueMaskStaysMask) {
    // Colours that 15- or 16-bit reduction would turn into magenta move away.
    Canvas c = canvas_make(4, 1, MASK_RGB);
    // At 5 bits a channel this becomes 31, 0, 31 (250 / 8, 3 / 8 and 252 / 8, rounded down), the
    // same as full magenta. The next pixel's green of 7 also drops to 0, the highest value that
    // does.
    canvas_put(c, 1, 0, Rgb{250, 3, 252});
    canvas_put(c, 2, 0, Rgb{255, 7, 255});
    canvas_put(c, 3, 0, Rgb{200, 0, 255});
    canvas_keep_off_mask(c);
    EXPECT_EQ(canvas_get(c, 0, 0), MASK_RGB);
    for (int x = 1; x <= 2; x++) {
        Rgb p = canvas_get(c, x, 0);
        // 8 is the smallest green that is not 0 after reduction to 5 bits, which is enough to tell
        // the colour from the mask.
        EXPECT_GE(p.g, 8) << x;
    }
    // Red 200 reduces to 25 and not 31, so this colour cannot meet the mask and must come back
    // unchanged.
    EXPECT_EQ(canvas_get(c, 3, 0), (Rgb{200, 0, 255}));  // far enough already
}

}  // namespace
