// What the game's drawing relies on in the loaded pictures: overlays that
// keep the player visible and turn clockwise, opaque ground tiles, upper-
// layer tiles and sprites that let the world show around them.
#include "tests/data/loaded_datafile.h"

#include "game/program.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int PLAYER_CX = 320;
constexpr int PLAYER_CY = 192;

bool is_mask(BITMAP* bmp, int x, int y) {
    return getpixel(bmp, x, y) == bitmap_mask_color(bmp);
}

int mask_count(BITMAP* bmp) {
    int n = 0;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            n += is_mask(bmp, x, y);
    return n;
}

// Share of opaque pixels in the 15 x 15 square centred `distance` pixels
// from the player in direction `degrees` (clockwise from up).
double darkness_toward(BITMAP* bmp, int degrees, int distance) {
    double a = degrees * 3.14159265358979 / 180.0;
    int cx = PLAYER_CX + static_cast<int>(std::lround(std::sin(a) * distance));
    int cy = PLAYER_CY - static_cast<int>(std::lround(std::cos(a) * distance));
    int dark = 0;
    for (int y = cy - 7; y <= cy + 7; y++)
        for (int x = cx - 7; x <= cx + 7; x++)
            dark += !is_mask(bmp, x, y);
    return dark / 225.0;
}

TEST(FacingOverlays, KeepThePlayerClearAndLookClockwiseFromUp) {
    LoadedDatafile globals("PLMglobl.dat", 15);
    ASSERT_EQ(globals.count(), GLOBAL_ITEM_COUNT);
    for (int item = ITEM_OVERLAY_FIRST; item <= ITEM_OVERLAY_LAST; item++) {
        SCOPED_TRACE("overlay item " + std::to_string(item));
        BITMAP* bmp = globals.bitmap(item);
        int not_clear = 0;
        for (int y = PLAYER_CY - 48; y <= PLAYER_CY + 48; y++)
            for (int x = PLAYER_CX - 48; x <= PLAYER_CX + 48; x++) {
                int dx = x - PLAYER_CX, dy = y - PLAYER_CY;
                if (dx * dx + dy * dy <= 48 * 48)
                    not_clear += !is_mask(bmp, x, y);
            }
        EXPECT_EQ(not_clear, 0) << "pixels covering the player";
        int facing = (item - ITEM_OVERLAY_FIRST) * 30;
        EXPECT_EQ(darkness_toward(bmp, facing, 140), 0.0) << "the view toward " << facing << " degrees is not clear";
        EXPECT_GT(darkness_toward(bmp, facing + 180, 140), 0.25) << "nothing is dark behind the player";
    }
}

enum class Cover { OPAQUE, SHOWS_BENEATH };

struct TileRange {
    int first, last;
    Cover cover;
};

// Ground tiles are drawn on layer 1 with nothing under them; the rest are
// meant for the upper layers over ground.
constexpr TileRange TILE_COVER[] = {
    {0, 40, Cover::OPAQUE},          // ground, paths, water, walls, doors
    {41, 44, Cover::SHOWS_BENEATH},  // roof ridge and left end
    {45, 45, Cover::OPAQUE},         // roof middle
    {46, 47, Cover::SHOWS_BENEATH},  // roof right end, left eave
    {48, 48, Cover::OPAQUE},         // roof eave
    {49, 74, Cover::SHOWS_BENEATH},  // right eave, fences, flowers, tree, plants and things
};

TEST(TileCover, GroundIsOpaqueAndUpperLayerTilesShowTheGround) {
    LoadedDatafile tiles("PLMdata.dat", 16);
    ASSERT_EQ(tiles.count(), TILESET_ITEM_COUNT);
    for (const TileRange& r : TILE_COVER)
        for (int n = r.first; n <= r.last; n++) {
            int masked = mask_count(tiles.bitmap(n));
            if (r.cover == Cover::OPAQUE)
                EXPECT_EQ(masked, 0) << "tile " << n;
            else
                EXPECT_GT(masked, 0) << "tile " << n;
        }
}

TEST(Sprites, PlayerFramesAndMarkerLeaveTheTilesVisibleAroundThem) {
    LoadedDatafile globals("PLMglobl.dat", 16);
    ASSERT_EQ(globals.count(), GLOBAL_ITEM_COUNT);
    for (int item = FRAME_STAND; item <= ITEM_EDITOR_MARKER; item++) {
        BITMAP* bmp = globals.bitmap(item);
        int opaque = bmp->w * bmp->h - mask_count(bmp);
        EXPECT_GT(opaque, 40) << "item " << item << " draws almost nothing";
        for (int i = 0; i < 32; i++) {
            // Nothing touches the left and right edges, nor the top: the
            // figure stands inside its cell (the marker frames it instead).
            if (item == ITEM_EDITOR_MARKER)
                break;
            EXPECT_TRUE(is_mask(bmp, 0, i) && is_mask(bmp, 31, i) && is_mask(bmp, i, 0))
                << "item " << item << " at edge offset " << i;
        }
    }
    BITMAP* marker = globals.bitmap(ITEM_EDITOR_MARKER);
    EXPECT_TRUE(is_mask(marker, 16, 16)) << "the marker hides the cell it marks";
    EXPECT_GT(mask_count(marker), 32 * 32 / 2);
}

}  // namespace
