// Both datafiles, loaded at 15 and 16 bits: the item count, every item a
// bitmap of the right size, and each item the picture the art builder draws
// for that number, with its mask pixels still transparent after loading.
#include "tests/data/loaded_datafile.h"

#include "game/program.h"
#include "tools/art/art_sources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// 15- and 16-bit channels keep 5 or 6 bits: a colour can come back this far off.
constexpr int CHANNEL_TOLERANCE = 12;

struct FileCase {
    const char* file;
    int expected_count;
    bool tiles;  // drawn from tiles.txt, otherwise globals.txt
    int depth;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.file << " at " << c.depth << " bits";
}

const ArtSources& sources() {
    static std::unique_ptr<ArtSources> loaded = [] {
        auto s = std::make_unique<ArtSources>();
        char error[512] = {};
        if (art_sources_load(PLM_ART_SOURCE_DIR, *s, error, sizeof error) != 0)
            ADD_FAILURE() << error;
        return s;
    }();
    return *loaded;
}

// Pixels of `bmp` that differ from the drawn `expected`: a mask pixel that is
// not the mask colour after loading, an opaque one that became mask, or a
// colour too far from the drawn one.
struct PixelDiff {
    int lost_mask = 0;
    int gained_mask = 0;
    int wrong_colour = 0;
};

PixelDiff compare(BITMAP* bmp, const Canvas& expected) {
    PixelDiff d;
    const int mask = bitmap_mask_color(bmp);
    const int depth = bitmap_color_depth(bmp);
    for (int y = 0; y < expected.h; y++)
        for (int x = 0; x < expected.w; x++) {
            Rgb want = canvas_get(expected, x, y);
            int got = getpixel(bmp, x, y);
            if (want == MASK_RGB) {
                d.lost_mask += got != mask;
                continue;
            }
            if (got == mask) {
                d.gained_mask++;
                continue;
            }
            int dr = std::abs(getr_depth(depth, got) - want.r);
            int dg = std::abs(getg_depth(depth, got) - want.g);
            int db = std::abs(getb_depth(depth, got) - want.b);
            d.wrong_colour += dr > CHANNEL_TOLERANCE || dg > CHANNEL_TOLERANCE || db > CHANNEL_TOLERANCE;
        }
    return d;
}

class DatafileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(DatafileTest, HoldsTheDrawnItemsInOrder) {
    const FileCase& c = GetParam();
    LoadedDatafile loaded(c.file, c.depth);
    ASSERT_NE(loaded.data, nullptr) << "cannot load " << c.file;
    ASSERT_EQ(loaded.count(), c.expected_count);
    const ArtScript& script = c.tiles ? sources().tiles : sources().globals;
    ASSERT_EQ(script.count, c.expected_count) << "the art sources list another number of items";

    for (int n = 0; n < c.expected_count; n++) {
        SCOPED_TRACE("item " + std::to_string(n));
        ASSERT_EQ(loaded.data[n].type, DAT_BITMAP);
        BITMAP* bmp = loaded.bitmap(n);
        EXPECT_EQ(bitmap_color_depth(bmp), c.depth);
        Canvas drawn;
        char error[512] = {};
        ASSERT_EQ(art_draw_item(sources(), script, n, drawn, error, sizeof error), 0) << error;
        ASSERT_EQ(bmp->w, drawn.w);
        ASSERT_EQ(bmp->h, drawn.h);
        PixelDiff d = compare(bmp, drawn);
        EXPECT_EQ(d.lost_mask, 0) << "transparent pixels that are no longer the mask colour";
        EXPECT_EQ(d.gained_mask, 0) << "opaque pixels that turned into the mask colour";
        EXPECT_EQ(d.wrong_colour, 0) << "pixels of another colour than drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(BothFilesBothDepths, DatafileTest,
                         ::testing::Values(FileCase{"PLMdata.dat", TILESET_ITEM_COUNT, true, 15},
                                           FileCase{"PLMdata.dat", TILESET_ITEM_COUNT, true, 16},
                                           FileCase{"PLMglobl.dat", GLOBAL_ITEM_COUNT, false, 15},
                                           FileCase{"PLMglobl.dat", GLOBAL_ITEM_COUNT, false, 16}));

// The sizes the game's drawing code relies on, whatever the art sources say.
TEST(DatafileSizes, MatchWhatTheGameDraws) {
    LoadedDatafile tiles("PLMdata.dat", 16);
    LoadedDatafile globals("PLMglobl.dat", 16);
    ASSERT_EQ(tiles.count(), TILESET_ITEM_COUNT);
    ASSERT_EQ(globals.count(), GLOBAL_ITEM_COUNT);
    for (int n = 0; n < TILESET_ITEM_COUNT; n++) {
        EXPECT_EQ(tiles.bitmap(n)->w, 32) << "tile " << n;
        EXPECT_EQ(tiles.bitmap(n)->h, 32) << "tile " << n;
    }
    struct Size { int first, last, w, h; } sizes[] = {
        {ITEM_BUTTON_LOWER, ITEM_EDITOR_MARKER, 32, 32},
        {ITEM_OVERLAY_FIRST, ITEM_OVERLAY_LAST, SCREEN_W_PX, SCREEN_H_PX},
        {ITEM_TITLE, DIALOG_BACKDROP, SCREEN_W_PX, SCREEN_H_PX},
    };
    for (const Size& s : sizes)
        for (int n = s.first; n <= s.last; n++) {
            EXPECT_EQ(globals.bitmap(n)->w, s.w) << "global item " << n;
            EXPECT_EQ(globals.bitmap(n)->h, s.h) << "global item " << n;
        }
    // The console panel is drawn at (271, 0) and must reach past its nine
    // lines of text (y 22 to 110) without leaving the screen.
    BITMAP* console = globals.bitmap(ITEM_CONSOLE_BACK);
    EXPECT_LE(271 + console->w, SCREEN_W_PX);
    EXPECT_GE(console->h, 112);
}

}  // namespace
