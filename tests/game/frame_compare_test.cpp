// Whole frames drawn twice, with every item through draw_sprite (the
// datafiles unsorted) and with the items sorted at load, compared pixel by
// pixel: six filled layers of opaque, masked, dithered, larger and smaller
// tiles, the local and remote players in every depth case, mirrored or not,
// the editor marker, hidden layers, the facing overlays, the console over the
// world, and views scrolled to and past the map's edges; at 15 and 16 bits,
// with made-up art and with the project's own datafiles. The world's kept
// picture against a whole drawing over sessions of such frames.
#include "game/console.h"
#include "game/draw_item.h"
#include "game/frame_state.h"
#include "game/game_setup.h"
#include "game/local_player.h"
#include "game/program.h"
#include "game/renderer.h"
#include "game/world_picture.h"
#include "tests/data/loaded_datafile.h"
#include "tests/support/headless.h"
#include "world/cell_index.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// A small repeatable random source for the scenes.
struct Lcg {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

constexpr int ART_TILES = 24;
constexpr int NON_BITMAP_TILE = 15;

// Tables of made-up pictures at one colour depth, built to break a wrong
// drawing: masks of every shape, tiles larger and smaller than a cell.
class MaskedArt {
public:
    explicit MaskedArt(int depth) {
        headless_allegro(depth);
        Lcg rng{static_cast<uint32_t>(depth)};
        for (int n = 0; n < ART_TILES; n++) {
            if (n == NON_BITMAP_TILE) {
                DATAFILE data{};
                data.dat = bytes_;
                data.type = DAT_DATA;
                data.size = sizeof bytes_;
                tiles_.push_back(data);
                continue;
            }
            tiles_.push_back(item(tile(n, rng)));
        }
        tiles_.push_back(end());
        for (int n = 0; n < GLOBAL_ITEM_COUNT; n++)
            globals_.push_back(item(global(n, rng)));
        globals_.push_back(end());
    }
    ~MaskedArt() {
        for (BITMAP* b : owned_)
            destroy_bitmap(b);
    }
    MaskedArt(const MaskedArt&) = delete;
    MaskedArt& operator=(const MaskedArt&) = delete;

    DATAFILE* tiles() { return tiles_.data(); }
    DATAFILE* globals() { return globals_.data(); }

private:
    BITMAP* make(int w, int h) {
        BITMAP* b = create_bitmap(w, h);
        owned_.push_back(b);
        return b;
    }
    static int random_colour(Lcg& rng) { return makecol(rng.below(256), rng.below(256), rng.below(256)); }
    static void noise(BITMAP* b, Lcg& rng, int mask_percent) {
        const int mask = bitmap_mask_color(b);
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++)
                if (rng.below(100) < mask_percent) {
                    putpixel(b, x, y, mask);
                } else {
                    const int c = random_colour(rng);
                    putpixel(b, x, y, c == mask ? c ^ 1 : c);
                }
    }

    BITMAP* tile(int n, Lcg& rng) {
        BITMAP* b;
        switch (n) {
        case 6:  // a checkerboard dither
            b = make(32, 32);
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    putpixel(b, x, y, (x + y) % 2 ? bitmap_mask_color(b) : makecol(200, 30, 90));
            return b;
        case 7:  // a masked border round an opaque middle
            b = make(32, 32);
            clear_to_color(b, bitmap_mask_color(b));
            rectfill(b, 8, 8, 23, 23, makecol(10, 220, 40));
            return b;
        case 8:  // nothing but mask
            b = make(32, 32);
            clear_to_color(b, bitmap_mask_color(b));
            return b;
        case 9:  // gaps longer than a merged stretch takes
            b = make(32, 32);
            clear_to_color(b, bitmap_mask_color(b));
            rectfill(b, 0, 0, 3, 31, makecol(250, 250, 0));
            rectfill(b, 28, 0, 31, 31, makecol(0, 250, 250));
            rectfill(b, 10, 10, 11, 12, makecol(90, 0, 250));
            return b;
        case 10:  // larger than a cell, masked: it overhangs its neighbours
            b = make(48, 40);
            clear_to_color(b, bitmap_mask_color(b));
            circlefill(b, 24, 20, 18, makecol(240, 120, 0));
            return b;
        case 11:  // larger than a cell, opaque
            b = make(64, 64);
            noise(b, rng, 0);
            return b;
        case 12:  // smaller than a cell
            b = make(16, 16);
            clear_to_color(b, makecol(255, 255, 255));
            return b;
        case 13:  // wider but shorter than a cell: it hides no 32 x 32 tile
            b = make(33, 31);
            clear_to_color(b, makecol(60, 60, 200));
            return b;
        default:
            b = make(32, 32);
            // Tiles 0 to 5 and every third further one opaque, the others
            // random masks from sparse to dense.
            noise(b, rng, n <= 5 || n % 3 == 0 ? 0 : 10 + 15 * (n % 5));
            return b;
        }
    }

    BITMAP* global(int n, Lcg& rng) {
        BITMAP* b;
        if (n >= FRAME_STAND && n <= ITEM_EDITOR_MARKER) {
            // An asymmetric figure, so a mirrored drawing differs.
            b = make(32, 32);
            clear_to_color(b, bitmap_mask_color(b));
            rectfill(b, 4, 2, 15, 29, makecol(250, 10 * n, 0));
            rectfill(b, 16, 8, 27, 31, makecol(0, 10 * n, 250));
            putpixel(b, 30, 0, makecol(255, 255, 255));
            return b;
        }
        if (n == ITEM_CONSOLE_BACK) {
            b = make(369, 116);
            noise(b, rng, 0);
            rectfill(b, 100, 30, 200, 80, bitmap_mask_color(b));  // the world shows through here
            return b;
        }
        if (n >= ITEM_OVERLAY_FIRST && n <= ITEM_OVERLAY_LAST) {
            b = make(SCREEN_W_PX, SCREEN_H_PX);
            const int mask = bitmap_mask_color(b), dark = makecol(8, 8, 30);
            // A clear middle and a dither that thickens toward the edges, its
            // pattern turned with the item.
            for (int y = 0; y < b->h; y++)
                for (int x = 0; x < b->w; x++) {
                    const int dx = x - 320, dy = y - 192;
                    const int r2 = dx * dx + dy * dy;
                    const int density = r2 < 60 * 60 ? 0 : std::min(100, (r2 - 3600) / 1200);
                    const int threshold = ((x * 7 + y * 13 + n * 5) % 17) * 100 / 17;
                    putpixel(b, x, y, density > threshold ? dark : mask);
                }
            return b;
        }
        b = make(n == ITEM_TITLE || n == DIALOG_BACKDROP ? SCREEN_W_PX : 32,
                 n == ITEM_TITLE || n == DIALOG_BACKDROP ? SCREEN_H_PX : 32);
        noise(b, rng, 0);
        return b;
    }

    static DATAFILE item(BITMAP* b) {
        DATAFILE d{};
        d.dat = b;
        d.type = DAT_BITMAP;
        return d;
    }
    static DATAFILE end() {
        DATAFILE d{};
        d.type = DAT_END;
        return d;
    }

    std::vector<BITMAP*> owned_;
    std::vector<DATAFILE> tiles_, globals_;
    char bytes_[4] = {};
};

struct RemotePlayer {
    int n, dx, dy, facing, active;  // position relative to the local player
};

struct Scene {
    std::string name;
    int32_t x, y;                     // the scroll position
    int local_facing;
    std::vector<RemotePlayer> remotes;
    LayerFlags visible;
    int editor;
    int overlay, walk;
    bool console;
};

// Fills every layer with a mix of the table's tiles (tile 0 and the missing
// tile among them) from `seed`, and puts opaque, masked and larger tiles of
// layers 4 and 5 on and around the local player's cell.
void fill_layers(int tile_count, uint32_t seed, int32_t x, int32_t y) {
    Lcg rng{seed};
    for (int layer = 1; layer <= LAYER_COUNT; layer++)
        for (int i = 0; i < MAP_CAPACITY; i++)
            world_layer(layer)[i] = rng.below(4) == 0 ? 0 : rng.below(tile_count);
    const int under = cell_index(x, y, world_map.width, world_map.height);
    world_layer(4)[under] = 10 % tile_count;
    world_layer(5)[under] = 0;
    if (under + 1 < MAP_CAPACITY)
        world_layer(5)[under + 1] = 7 % tile_count;
}

void draw_scene(const Scene& s) {
    player(1).x = static_cast<int16_t>(s.x);
    player(1).y = static_cast<int16_t>(s.y);
    player(1).facing = static_cast<int16_t>(s.local_facing);
    player(1).frame = static_cast<int16_t>(FRAME_STAND + (s.x & 3));
    for (int n = 2; n <= PLAYER_COUNT; n++)
        player(n).active = 0;
    for (const RemotePlayer& r : s.remotes) {
        PlayerRecord& p = player(r.n);
        p.active = static_cast<int16_t>(r.active);
        p.x = static_cast<int16_t>(s.x - r.dx);
        p.y = static_cast<int16_t>(s.y - r.dy);
        p.facing = static_cast<int16_t>(r.facing);
        p.frame = static_cast<int16_t>(FRAME_STAND + r.n % 5);
    }
    editor_active = s.editor;
    facing_overlay = s.overlay;
    walk_dir = s.walk;

    clear_bitmap(back_buffer);
    draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5), world_layer(6), s.x,
               s.y, s.visible);
    draw_facing_overlay();
    if (s.console)
        draw_console();
}

std::vector<Scene> scenes() {
    const LayerFlags all{1, 1, 1, 1, 1, 1};
    // Remote players in every depth case: in the local player's row, in rows
    // above and below, between rows (y = 16 mod 32 meets none), half off
    // each edge of the screen, mirrored and not, and not taking part.
    const std::vector<RemotePlayer> crowd = {
        {2, 40, 0, DIR_RIGHT, 1},   {3, -70, 33, DIR_LEFT, 1},  {4, 5, -95, DIR_RIGHT, 1},
        {5, -320, 16, DIR_LEFT, 1}, {6, 330, 200, DIR_LEFT, 1}, {7, 0, -190, DIR_RIGHT, 1},
        {8, 100, 64, DIR_LEFT, 2},
    };
    const std::vector<RemotePlayer> edges = {
        {2, -300, -180, DIR_LEFT, 1}, {3, 320, 290, DIR_RIGHT, 1}, {4, -20, 3, 0, 1}};
    std::vector<Scene> list = {
        {"start position", 0, 1, DIR_RIGHT, crowd, all, 0, 15, DIR_DOWN, false},
        {"mirrored local player, console", -6, 7, DIR_LEFT, crowd, all, 0, 12, DIR_RIGHT, true},
        {"left edge and beyond", 290, 1, DIR_RIGHT, edges, all, 0, 18, DIR_LEFT, true},
        {"right edge: c0 clamped", -200, -13, DIR_LEFT, edges, all, 0, 9, DIR_UP, false},
        {"far past the right edge", -2000, 1, DIR_RIGHT, crowd, all, 0, 11, DIR_RIGHT_UP, false},
        {"top edge and above", -40, 250, DIR_RIGHT, crowd, all, 0, 14, DIR_RIGHT_DOWN, true},
        {"scrolled down: the visit grows", -30, -100, DIR_LEFT, crowd, all, 0, 17, DIR_LEFT_DOWN, false},
        {"bottom edge: r0 clamped", 0, -300, DIR_RIGHT, edges, all, 0, 20, DIR_LEFT_UP, true},
        {"bottom-right corner and beyond", -228, -388, DIR_LEFT, crowd, all, 0, 13, DIR_DOWN, false},
        {"y = -29: the last cell at screen y 483", 0, -29, DIR_RIGHT, edges, all, 0, 16, DIR_DOWN, false},
        {"layer 4 hidden, layers 2 and 6 off", 12, 1, DIR_RIGHT, crowd, {1, 0, 1, 0, 1, 2}, 0, 10, DIR_UP, true},
        {"only layers 4 to 6", 0, 1, DIR_LEFT, crowd, {0, 0, 0, 1, 1, 1}, 0, 19, DIR_UP, false},
        {"editor marker, no remote players", -64, -31, DIR_RIGHT, crowd, all, 1, 15, DIR_DOWN, false},
    };
    return list;
}

// Pixels of `a` that differ from the back buffer; the first one in `where`.
int differing_pixels(BITMAP* a, std::string& where) {
    int n = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(back_buffer, x, y) && n++ == 0)
                where = std::to_string(x) + "," + std::to_string(y);
    return n;
}

// Draws every scene unsorted and sorted and compares them; the tables are
// installed as the program's datafiles for the time of the call.
void compare_frames(DATAFILE* tiles, DATAFILE* globals, int tile_count, int depth) {
    headless_allegro(depth);
    tileset_data = tiles;
    global_data = globals;
    back_buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    BITMAP* unsorted = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    world_reset();
    game_setup();
    console_add("A console line long enough to run past the right edge of the screen by far, far");
    console_add("x");

    uint32_t seed = 1;
    for (const Scene& s : scenes()) {
        SCOPED_TRACE(s.name + " at " + std::to_string(depth) + " bits");
        fill_layers(tile_count, seed++, s.x, s.y);
        release_items(tiles);
        release_items(globals);
        draw_scene(s);
        blit(back_buffer, unsorted, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);

        ASSERT_EQ(prepare_items(tiles), 0);
        ASSERT_EQ(prepare_items(globals), 0);
        clear_to_color(back_buffer, makecol(1, 2, 3));  // nothing of the first drawing may survive
        draw_scene(s);
        std::string where;
        EXPECT_EQ(differing_pixels(unsorted, where), 0) << "first at " << where;

        // A picture with few colours would compare equal too easily.
        std::set<int> colours;
        for (int y = 0; y < SCREEN_H_PX; y += 7)
            for (int x = 0; x < SCREEN_W_PX; x += 7)
                colours.insert(getpixel(unsorted, x, y));
        EXPECT_GE(colours.size(), 8u);
    }
    release_items(tiles);
    release_items(globals);
    destroy_bitmap(unsorted);
    destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    tileset_data = nullptr;
    global_data = nullptr;
    world_reset();
}

TEST(FrameCompare, SortedItemsDrawTheSamePixelsWithMadeUpArt) {
    for (int depth : {16, 15}) {
        MaskedArt art(depth);
        // The sorting must have chosen each way at least once, or the
        // comparison would only compare draw_sprite with itself.
        ASSERT_EQ(prepare_items(art.tiles()), 0);
        ASSERT_EQ(prepare_items(art.globals()), 0);
        EXPECT_EQ(item_drawing(art.tiles(), 1), ItemDrawing::BLIT);
        EXPECT_EQ(item_drawing(art.tiles(), 6), ItemDrawing::SPANS);
        EXPECT_EQ(item_drawing(art.tiles(), NON_BITMAP_TILE), ItemDrawing::NOTHING);
        EXPECT_EQ(item_drawing(art.globals(), ITEM_OVERLAY_FIRST), ItemDrawing::SPANS);
        EXPECT_EQ(item_drawing(art.globals(), ITEM_TITLE), ItemDrawing::BLIT);
        EXPECT_EQ(item_drawing(art.tiles(), ART_TILES + 5), ItemDrawing::UNSORTED);
        compare_frames(art.tiles(), art.globals(), ART_TILES, depth);
    }
}

TEST(FrameCompare, SortedItemsDrawTheSamePixelsWithTheProjectDatafiles) {
    for (int depth : {15, 16}) {
        LoadedDatafile tiles("PLMdata.dat", depth), globals("PLMglobl.dat", depth);
        ASSERT_NE(tiles.data, nullptr) << "build the datafiles first";
        ASSERT_NE(globals.data, nullptr);
        ASSERT_GE(globals.count(), GLOBAL_ITEM_COUNT);
        compare_frames(tiles.data, globals.data, tiles.count(), depth);
    }
}

// What a frame of a session does with the kept world picture: copies it (the
// view stayed, the tiles too); for a scroll (MOVED), shifts it with the view
// and draws the uncovered strips unless a cell enters or leaves the visit
// inside the moved part (at the map's edges, with tiles larger than a cell),
// where it draws it whole; for a change of tiles or layer flags (CHANGED),
// draws it whole unless the change reaches no pixel of the screen (a view
// off the map), where it shifts it by nothing.
enum class Kept { COPIED, WHOLE, MOVED, CHANGED };

// One frame of a session through the kept world picture.
struct SessionStep {
    const char* name;
    void (*change)();
    Kept kept;
};

void move_remotes() {
    for (int n = 2; n <= PLAYER_COUNT; n++) {
        player(n).x = static_cast<int16_t>(player(n).x - 3);
        player(n).y = static_cast<int16_t>(player(n).y + 5);
        player(n).frame = static_cast<int16_t>(FRAME_STAND + (player(n).frame + 1) % 5);
    }
}

// Draws every scene as a session of frames through clear_and_draw_world over
// a back buffer of leftovers and compares each with clear_bitmap and
// draw_world; the kept picture must also be copied where nothing it shows
// changed, or the comparison would only compare whole drawings.
void compare_kept_pictures(DATAFILE* tiles, DATAFILE* globals, int tile_count, int depth) {
    headless_allegro(depth);
    tileset_data = tiles;
    global_data = globals;
    back_buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    BITMAP* whole = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    ASSERT_EQ(prepare_items(tiles), 0);
    ASSERT_EQ(prepare_items(globals), 0);
    world_reset();
    game_setup();
    static int32_t scroll_x, scroll_y;
    static LayerFlags visible;
    static int32_t changed_cell;
    static int tiles_in_set;
    tiles_in_set = tile_count;
    auto still = [] {};
    const SessionStep steps[] = {
        {"the first frame", still, Kept::WHOLE},
        {"the same view again", still, Kept::COPIED},
        {"remote players moved and stepped", move_remotes, Kept::COPIED},
        {"the local player turned and stepped",
         [] {
             player(1).facing = static_cast<int16_t>(player(1).facing == DIR_RIGHT ? DIR_LEFT : DIR_RIGHT);
             player(1).frame = static_cast<int16_t>(FRAME_STAND + (player(1).frame + 2) % 5);
         },
         Kept::COPIED},
        {"a remote player joined, one left",
         [] {
             player(2).active = static_cast<int16_t>(player(2).active == 1 ? 0 : 1);
             player(8).active = 1;
         },
         Kept::COPIED},
        {"a tile in view changed on layer 3",
         [] { world_layer(3)[changed_cell] = (world_layer(3)[changed_cell] + 1) % tiles_in_set; }, Kept::CHANGED},
        {"the same view again", still, Kept::COPIED},
        {"a tile in view changed on layer 6",
         [] { world_layer(6)[changed_cell] = (world_layer(6)[changed_cell] + 2) % tiles_in_set; }, Kept::CHANGED},
        {"layer 4 hidden", [] { visible[3] = visible[3] == 1 ? 0 : 1; }, Kept::CHANGED},
        {"remote players moved", move_remotes, Kept::COPIED},
        {"layer 4 shown again", [] { visible[3] = visible[3] == 1 ? 0 : 1; }, Kept::CHANGED},
        {"scrolled by a pixel", [] { scroll_x -= 1; }, Kept::MOVED},
        {"remote players moved", move_remotes, Kept::COPIED},
        {"scrolled by a cell", [] { scroll_y -= CELL_SIZE; }, Kept::MOVED},
        {"remote players moved", move_remotes, Kept::COPIED},
        {"still again", still, Kept::COPIED},
        {"walking right, a pixel", [] { scroll_x -= 1; }, Kept::MOVED},
        {"walking right, a pixel", [] { scroll_x -= 1; }, Kept::MOVED},
        {"walking left, a pixel, players moving",
         [] {
             scroll_x += 1;
             move_remotes();
         },
         Kept::MOVED},
        {"walking up, a pixel", [] { scroll_y += 1; }, Kept::MOVED},
        {"a few pixels diagonally, down and right",
         [] {
             scroll_x -= 3;
             scroll_y -= 2;
         },
         Kept::MOVED},
        {"a few pixels diagonally, up and left",
         [] {
             scroll_x += 5;
             scroll_y += 4;
         },
         Kept::MOVED},
        {"a tile in view changed while scrolling",
         [] {
             world_layer(2)[changed_cell] = (world_layer(2)[changed_cell] + 1) % tiles_in_set;
             scroll_x -= 1;
         },
         Kept::CHANGED},
        {"layer 6 hidden while scrolling",
         [] {
             visible[5] = visible[5] == 1 ? 0 : 1;
             scroll_y -= 1;
         },
         Kept::CHANGED},
        {"layer 6 shown, the same view", [] { visible[5] = visible[5] == 1 ? 0 : 1; }, Kept::CHANGED},
        {"scrolled by a cell diagonally", [] {
             scroll_x += CELL_SIZE;
             scroll_y += CELL_SIZE;
         },
         Kept::MOVED},
        {"scrolled by more than a screen", [] { scroll_x -= SCREEN_W_PX + 60; }, Kept::WHOLE},
        {"scrolled back by just under a screen", [] { scroll_x += SCREEN_W_PX - 1; }, Kept::MOVED},
        {"scrolled by exactly a screen down", [] { scroll_y -= SCREEN_H_PX; }, Kept::WHOLE},
        {"scrolled back, up and left by one pixel less", [] {
             scroll_x += 61;
             scroll_y += SCREEN_H_PX - 1;
         },
         Kept::MOVED},
        {"still again", still, Kept::COPIED},
    };
    int moves = 0, moved_shifted = 0, changes = 0, changed_drawn = 0;
    uint32_t seed = 100;
    for (const Scene& s : scenes()) {
        fill_layers(tile_count, seed++, s.x, s.y);
        draw_scene(s);  // sets the players and flags; the frame itself is not used
        scroll_x = s.x;
        scroll_y = s.y;
        visible = s.visible;
        changed_cell = cell_index(s.x, s.y, world_map.width, world_map.height) + 1;
        for (const SessionStep& step : steps) {
            SCOPED_TRACE(s.name + ", " + step.name + " at " + std::to_string(depth) + " bits");
            step.change();
            player(1).x = static_cast<int16_t>(scroll_x);
            player(1).y = static_cast<int16_t>(scroll_y);
            BITMAP* const kept_target = back_buffer;
            back_buffer = whole;
            clear_to_color(whole, makecol(1, 2, 3));
            clear_bitmap(whole);
            draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5), world_layer(6),
                       scroll_x, scroll_y, visible);
            back_buffer = kept_target;

            const int draws_before = world_picture_draws(), shifts_before = world_picture_shifts();
            clear_to_color(back_buffer, makecol(1, 2, 3));
            clear_and_draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
                                 world_layer(6), scroll_x, scroll_y, visible);
            const int drawn = world_picture_draws() - draws_before;
            const int shifted = world_picture_shifts() - shifts_before;
            switch (step.kept) {
            case Kept::COPIED: EXPECT_EQ(drawn + shifted, 0); break;
            case Kept::WHOLE: EXPECT_EQ(drawn, 1); EXPECT_EQ(shifted, 0); break;
            case Kept::MOVED:
                EXPECT_EQ(drawn + shifted, 1);
                moves++;
                moved_shifted += shifted;
                break;
            case Kept::CHANGED:
                EXPECT_EQ(drawn + shifted, 1);
                changes++;
                changed_drawn += drawn;
                break;
            }
            std::string where;
            EXPECT_EQ(differing_pixels(whole, where), 0) << "first at " << where;
        }
    }
    // Most scrolls must shift the picture, or the sessions would only compare
    // whole drawings; most changes must draw it whole, or the check that
    // lets a shift through would not have been tried on a change.
    EXPECT_GE(moved_shifted * 4, moves * 3) << moved_shifted << " of " << moves << " scrolls shifted";
    EXPECT_GE(changed_drawn * 4, changes * 3) << changed_drawn << " of " << changes << " changes drawn whole";
    release_world_picture();
    release_items(tiles);
    release_items(globals);
    destroy_bitmap(whole);
    destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    tileset_data = nullptr;
    global_data = nullptr;
    world_reset();
}

TEST(FrameCompare, TheKeptWorldPictureGivesWhatAWholeDrawingGivesWithMadeUpArt) {
    for (int depth : {16, 15}) {
        MaskedArt art(depth);
        compare_kept_pictures(art.tiles(), art.globals(), ART_TILES, depth);
    }
}

TEST(FrameCompare, TheKeptWorldPictureGivesWhatAWholeDrawingGivesWithTheProjectDatafiles) {
    LoadedDatafile tiles("PLMdata.dat", 16), globals("PLMglobl.dat", 16);
    ASSERT_NE(tiles.data, nullptr) << "build the datafiles first";
    ASSERT_NE(globals.data, nullptr);
    compare_kept_pictures(tiles.data, globals.data, tiles.count(), 16);
}

}  // namespace
