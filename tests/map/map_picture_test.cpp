// pelmira-map render against the game's own frames: the picture the program
// writes, cropped to the window a view shows, equals pixel for pixel what
// draw_world puts into a 640 x 480 back buffer for that scroll position
// (players hidden), at the start position, inside the map and at its four
// corners; with only some layers drawn; and with blocked cells tinted.
#include "game/draw_item.h"
#include "game/program.h"
#include "game/renderer.h"
#include "tests/e2e/process.h"
#include "tests/e2e/temp_dir.h"
#include "tests/support/headless.h"
#include "tools/map/map_picture.h"
#include "world/map_file_codec.h"

#include <allegro.h>
#include <loadpng.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string RUN_DIR = PLM_RUN_DIR;
const std::string TOOL = RUN_DIR + "/pelmira-map";

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb rgb_at(BITMAP* bitmap, int x, int y) {
    const int c = getpixel(bitmap, x, y);
    const int depth = bitmap_color_depth(bitmap);
    return {getr_depth(depth, c), getg_depth(depth, c), getb_depth(depth, c)};
}

bool read_map(const std::string& path, MapImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && read_map_file_bytes(bytes, image) == DECODE_OK;
}

// The picture a run of the tool writes, loaded back at 32 bits.
BITMAP* render_with_tool(const std::string& map, const std::string& dir, const std::vector<std::string>& extra) {
    const std::string out = dir + "/picture.png";
    std::vector<std::string> argv = {TOOL, "render", map, out};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::string said;
    const int code = run_tool(argv, {"PATH=/usr/bin:/bin"}, 60000, &said);
    EXPECT_EQ(code, 0) << said;
    if (code != 0) return nullptr;
    set_color_depth(32);
    _png_screen_gamma = 0.0;  // the file's colours as they are
    BITMAP* picture = load_png(out.c_str(), nullptr);
    set_color_depth(16);
    return picture;
}

class MapPicture : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro(16);
        dir_ = make_temp_dir("plm-map-picture-");
        ASSERT_FALSE(dir_.empty());
        tileset_data = load_datafile((RUN_DIR + "/PLMdata.dat").c_str());
        ASSERT_NE(tileset_data, nullptr);
        prepare_items(tileset_data);
        frame_ = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        // Player 1 at its start values draws from the global datafile,
        // which stays unloaded: no player appears, as in the picture.
        global_data = nullptr;
    }
    void TearDown() override {
        if (frame_ != nullptr) destroy_bitmap(frame_);
        if (tileset_data != nullptr) {
            release_items(tileset_data);
            unload_datafile(tileset_data);
            tileset_data = nullptr;
        }
        back_buffer = nullptr;
        remove_tree(dir_);
    }

    // The game's frame for view (x, y): cleared, then draw_world.
    void draw_frame(const MapImage& image, int32_t x, int32_t y, const LayerFlags& visible) {
        back_buffer = frame_;
        clear_bitmap(frame_);
        draw_world(image.map, image.upper[0], image.upper[1], image.upper[2], image.upper[3], image.upper[4], x, y,
                   visible);
        back_buffer = nullptr;
    }

    // Screen pixel (sx, sy) of view (x, y) shows picture pixel
    // (sx - x + 32, sy - y); outside the picture the frame stays cleared.
    // The number of pixels that differ, the first of them described.
    int differences(BITMAP* picture, int32_t x, int32_t y, std::string* first) {
        int n = 0;
        for (int sy = 0; sy < SCREEN_H_PX; sy++)
            for (int sx = 0; sx < SCREEN_W_PX; sx++) {
                const int px = sx - x + CELL_SIZE, py = sy - y;
                const bool inside = px >= 0 && py >= 0 && px < picture->w && py < picture->h;
                const Rgb want = inside ? rgb_at(picture, px, py) : Rgb{0, 0, 0};
                const Rgb got = rgb_at(frame_, sx, sy);
                if (want == got) continue;
                if (n++ == 0)
                    *first = "screen (" + std::to_string(sx) + ", " + std::to_string(sy) + ") frame " +
                             std::to_string(got.r) + "," + std::to_string(got.g) + "," + std::to_string(got.b) +
                             " picture " + std::to_string(want.r) + "," + std::to_string(want.g) + "," +
                             std::to_string(want.b);
            }
        return n;
    }

    // Every view of the table, frame against picture.
    void expect_views_match(const std::string& map, const std::vector<std::string>& extra, const LayerFlags& visible) {
        MapImage image;
        ASSERT_TRUE(read_map(map, image)) << map;
        BITMAP* picture = render_with_tool(map, dir_, extra);
        ASSERT_NE(picture, nullptr) << map;
        const int w = image.map.width, h = image.map.height;
        EXPECT_EQ(picture->w, w * CELL_SIZE);
        EXPECT_EQ(picture->h, h * CELL_SIZE);
        const int right = w - SCREEN_W_PX / CELL_SIZE, bottom = h - SCREEN_H_PX / CELL_SIZE;
        struct View {
            const char* name;
            int32_t x, y;
        } views[] = {
            {"the start position", 0, 1},
            {"inside, between cells", -100, -97},
            {"top-left corner", view_x_for_column(0), view_y_for_row(0)},
            {"top-right corner", view_x_for_column(right), view_y_for_row(0)},
            {"bottom-left corner", view_x_for_column(0), view_y_for_row(bottom)},
            {"bottom-right corner", view_x_for_column(right), view_y_for_row(bottom)},
            // Past the right and bottom edges the frame shows cleared screen.
            {"past the bottom-right corner", view_x_for_column(right) - 70, view_y_for_row(bottom) - 45},
        };
        for (const View& v : views) {
            draw_frame(image, v.x, v.y, visible);
            std::string first;
            EXPECT_EQ(differences(picture, v.x, v.y, &first), 0)
                << map << ", " << v.name << " (" << v.x << ", " << v.y << "): " << first;
        }
        destroy_bitmap(picture);
    }

    std::string dir_;
    BITMAP* frame_ = nullptr;
};

TEST_F(MapPicture, ShippedMapsEqualTheGamesFramesAtEveryView) {
    for (const char* name : {"village.map", "forest_maze.map"})
        expect_views_match(RUN_DIR + "/" + name, {}, ALL_LAYERS_VISIBLE);
}

TEST_F(MapPicture, ChosenLayersEqualFramesWithTheOthersHidden) {
    expect_views_match(RUN_DIR + "/village.map", {"--layers", "1-3,5"}, {1, 1, 1, 0, 1, 0});
    expect_views_match(RUN_DIR + "/village.map", {"--layers=4,6"}, {0, 0, 0, 1, 0, 1});
}

// The tint changes every pixel of a blocked cell towards red and leaves the
// free cells as they were.
TEST_F(MapPicture, CollisionTintsBlockedCellsOnly) {
    const std::string map = RUN_DIR + "/village.map";
    MapImage image;
    ASSERT_TRUE(read_map(map, image));
    BITMAP* plain = render_with_tool(map, dir_, {});
    BITMAP* tinted = render_with_tool(map, dir_, {"--collision"});
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(tinted, nullptr);
    int blocked = 0;
    for (int i = 0; i < image.map.width * image.map.height; i++) {
        const int cx = (i % image.map.width) * CELL_SIZE, cy = (i / image.map.width) * CELL_SIZE;
        int changed = 0, redder = 0;
        for (int y = cy; y < cy + CELL_SIZE; y++)
            for (int x = cx; x < cx + CELL_SIZE; x++) {
                const Rgb a = rgb_at(plain, x, y), b = rgb_at(tinted, x, y);
                changed += a == b ? 0 : 1;
                redder += (b.r - b.g) > (a.r - a.g) ? 1 : 0;
            }
        if (image.collision[i] != 0) {
            blocked++;
            EXPECT_GT(redder, CELL_SIZE * CELL_SIZE * 9 / 10) << "blocked cell " << i;
        } else {
            EXPECT_EQ(changed, 0) << "free cell " << i;
        }
    }
    EXPECT_GT(blocked, 0);
    destroy_bitmap(plain);
    destroy_bitmap(tinted);
}

}  // namespace
