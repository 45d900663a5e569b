// The world model: the map with its six tile layers and collision grid, the
// layer visibility flags, the prefab slots and the player records.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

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

extern WorldMap world_map;
extern std::array<TileLayer, LAYER_COUNT - 1> upper_layers;  // layers 2 to 6
extern CollisionGrid collision_grid;
extern LayerFlags layer_visible;  // layers 1 to 6 at 0 to 5; a layer is drawn when exactly 1
extern std::array<Prefab, PREFAB_SLOT_COUNT> prefab_slots;  // slots 1 to 6 at 0 to 5
extern std::array<PlayerRecord, PLAYER_COUNT> player_records;  // players 1 to 8 at 0 to 7
extern int editor_active;  // 1 while the map editor runs

// Tile layer k, 1 to 6.
TileLayer& world_layer(int k);
// Player record of player number n, 1 to 8.
PlayerRecord& player(int n);

// A map the renderer and the movement step can use without leaving their
// arrays: W >= 22, H >= 16 and W x H <= 650.
bool map_is_valid(const WorldMap& map);

// Puts back the start values of the whole world model: the default 26 x 25
// map (empty layers, closed border), all layers visible, the default prefab
// in every slot, every player record inactive and zero, editor off.
void world_reset();
// The default prefab, 2 cells wide and 4 high, into every slot.
void prefab_slots_reset();
