// The world model, the floor the rest of the game stands on: the map with
// its six tile layers and collision grid, the layer visibility flags, the
// prefab slots and the player records, with their limits and start values.
// Nothing in world/ needs Allegro or the network library: the game, the
// editors, network play and the headless programs share it alike.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>

constexpr int CELL_SIZE = 32;
constexpr int MAP_CAPACITY = 650;
constexpr int MAP_MIN_WIDTH = 22;   // the renderer always visits 22 columns
constexpr int MAP_MIN_HEIGHT = 16;  // and at least 16 rows
constexpr int DEFAULT_MAP_WIDTH = 26;
constexpr int DEFAULT_MAP_HEIGHT = 25;
constexpr int LAYER_COUNT = 6;
constexpr int PREFAB_SLOT_COUNT = 6;
constexpr int PREFAB_SLOT_WORDS = 1024;
constexpr int PLAYER_COUNT = 8;
constexpr int PLAYER_TEXT_SIZE = 37;  // 36 characters and the NUL

// Direction codes; 3 and 4 are also the values of a player's `facing`.
constexpr int DIR_UP = 1;
constexpr int DIR_DOWN = 2;
constexpr int DIR_LEFT = 3;
constexpr int DIR_RIGHT = 4;
constexpr int DIR_RIGHT_UP = 5;
constexpr int DIR_RIGHT_DOWN = 6;
constexpr int DIR_LEFT_DOWN = 7;
constexpr int DIR_LEFT_UP = 8;

// 650 cells, row by row; a tile number n stands for item n of the tile set.
using TileLayer = std::array<int32_t, MAP_CAPACITY>;
// 650 cells; 0 = free, anything else blocks the local player.
using CollisionGrid = std::array<int32_t, MAP_CAPACITY>;
using LayerFlags = std::array<int32_t, LAYER_COUNT>;
using Prefab = std::array<int32_t, PREFAB_SLOT_WORDS>;

// Width, height and layer 1 form one record: the map file writes it as one
// block and the renderer takes it as its map argument.
struct WorldMap {
    int32_t width;
    int32_t height;
    TileLayer layer1;
};
static_assert(offsetof(WorldMap, layer1) == 8 && sizeof(WorldMap) == 8 + 4 * MAP_CAPACITY);

// One player. The network tick writes remote records from the timer thread
// while the main thread draws them, so each 16-bit field is one atomic access.
struct PlayerRecord {
    std::atomic<int16_t> active;  // 1 = takes part
    std::atomic<int16_t> x;       // scroll position: walking right decreases it
    std::atomic<int16_t> y;       // walking down decreases it
    std::atomic<int16_t> facing;  // 4 = drawn as stored, anything else mirrored
    std::atomic<int16_t> frame;   // walk frame = global datafile item drawn
    char name[PLAYER_TEXT_SIZE];
    char chat[PLAYER_TEXT_SIZE];
};
static_assert(std::atomic<int16_t>::is_always_lock_free && sizeof(std::atomic<int16_t>) == 2);
static_assert(offsetof(PlayerRecord, x) == 2 && offsetof(PlayerRecord, y) == 4 &&
              offsetof(PlayerRecord, facing) == 6 && offsetof(PlayerRecord, frame) == 8 &&
              offsetof(PlayerRecord, name) == 10 && offsetof(PlayerRecord, chat) == 47 &&
              sizeof(PlayerRecord) == 84);

using PlayerTable = std::array<PlayerRecord, PLAYER_COUNT>;  // players 1 to 8 at 0 to 7

// The start values. The default grid blocks the border of the default map.
constexpr CollisionGrid bordered_grid(int width, int height) {
    CollisionGrid grid{};
    for (int r = 0; r < height; r++)
        for (int c = 0; c < width; c++)
            grid[c + r * width] = (r == 0 || r == height - 1 || c == 0 || c == width - 1) ? 1 : 0;
    return grid;
}
// 2 x 4 cells: two rows on layer 6 over the player, two on layer 5, the
// bottom row blocked.
constexpr Prefab default_prefab() {
    constexpr int32_t WORDS[] = {
        2, 4,
        6, 56, 6, 57, 6, 58, 6, 59, 5, 60, 5, 61, 5, 62, 5, 63,
        0, 0, 0, 0, 0, 0, 1, 1,
    };
    Prefab prefab{};
    for (size_t i = 0; i < std::size(WORDS); i++)
        prefab[i] = WORDS[i];
    return prefab;
}
constexpr LayerFlags ALL_LAYERS_VISIBLE = {1, 1, 1, 1, 1, 1};

// One whole world model, at its start values when made. The program has
// one, `world_model`; tests and headless programs may make their own.
constexpr int WORLD_MAP_NAME_SIZE = 64;

struct World {
    WorldMap map = {DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT, {}};
    std::array<TileLayer, LAYER_COUNT - 1> upper_layers{};  // layers 2 to 6
    CollisionGrid collision_grid = bordered_grid(DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT);
    LayerFlags layer_visible = ALL_LAYERS_VISIBLE;  // layers 1 to 6 at 0 to 5; drawn when exactly 1
    std::array<Prefab, PREFAB_SLOT_COUNT> prefab_slots = {
        default_prefab(), default_prefab(), default_prefab(),
        default_prefab(), default_prefab(), default_prefab(),
    };  // slots 1 to 6 at 0 to 5
    PlayerTable player_records{};
    // The name (without its folders) of the map file the map was loaded
    // from; "" for the start-up map.
    char map_name[WORLD_MAP_NAME_SIZE] = {};
};

// Keeps the name of the map file at `path` (its last part) as the world's
// map name; cut to WORLD_MAP_NAME_SIZE - 1 bytes. Null or "": none.
void world_set_map_name(World& world, const char* path);

// Tile layer k, 1 to 6 (any other k names layer 1).
TileLayer& world_layer(World& world, int k);
// Player record of player number n, 1 to 8 (any other n names player 1).
PlayerRecord& world_player(World& world, int n);
// Puts back the start values of a whole world model: the default 26 x 25
// map (empty layers, closed border), all layers visible, the default prefab
// in every slot, every player record inactive and zero.
void world_reset(World& world);

// The program's world model. The main thread writes the map, the flags, the
// prefab slots and player 1; the network tick writes players 2 to 8 from
// the timer thread (hence the atomic fields). The names the rest of the
// program uses for its parts:
extern World world_model;
extern WorldMap& world_map;
extern std::array<TileLayer, LAYER_COUNT - 1>& upper_layers;
extern CollisionGrid& collision_grid;
extern LayerFlags& layer_visible;
extern std::array<Prefab, PREFAB_SLOT_COUNT>& prefab_slots;
extern PlayerTable& player_records;

// The same operations on the program's world model.
TileLayer& world_layer(int k);
PlayerRecord& player(int n);
void world_reset();
// The default prefab, 2 cells wide and 4 high, into every slot.
void prefab_slots_reset();

// The map-size rule: a map the renderer, the movement step and the map
// files can use without leaving their arrays: W >= 22, H >= 16 and
// W x H <= 650 (any 32-bit W and H may be asked).
bool map_size_valid(int32_t width, int32_t height);
bool map_is_valid(const WorldMap& map);
// The slot rule: a w x h prefab (w, h >= 0) needs 3*w*h + 2 words of a slot.
bool prefab_fits_slot(int32_t width, int32_t height);
