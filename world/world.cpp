// The program's world model, the accessors and the map-size rule.
#include "world/world.h"

#include <cstdio>
#include <cstring>

// Holds the program's single world model and gives its parts shorter names. The names are
// references into that model, so a write through them and a reset of the model reach the same
// storage. Functions without a world argument work on it, while the others take any world.
World world_model;
WorldMap& world_map = world_model.map;
std::array<TileLayer, LAYER_COUNT - 1>& upper_layers = world_model.upper_layers;
CollisionGrid& collision_grid = world_model.collision_grid;
LayerFlags& layer_visible = world_model.layer_visible;
std::array<Prefab, PREFAB_SLOT_COUNT>& prefab_slots = world_model.prefab_slots;
PlayerTable& player_records = world_model.player_records;

TileLayer& world_layer(World& world, int k) {
    // Layer 1 lives in the map record, so layers 2 to 6 sit at indexes 0 to 4: k = 4 gives
    // upper_layers[2].
    if (k <= 1 || k > LAYER_COUNT)
        return world.map.layer1;
    return world.upper_layers[k - 2];
}

PlayerRecord& world_player(World& world, int n) {
    if (n < 1 || n > PLAYER_COUNT)
        n = 1;
    return world.player_records[n - 1];
}

TileLayer& world_layer(int k) {
    return world_layer(world_model, k);
}

PlayerRecord& player(int n) {
    return world_player(world_model, n);
}

bool map_size_valid(int32_t width, int32_t height) {
    // Widening to 64 bits before multiplying keeps huge sizes from overflowing; the default 26 x
    // 25 fills the 650 cells exactly.
    return width >= MAP_MIN_WIDTH && height >= MAP_MIN_HEIGHT &&
           static_cast<int64_t>(width) * height <= MAP_CAPACITY;
}

bool map_is_valid(const WorldMap& map) {
    return map_size_valid(map.width, map.height);
}

bool prefab_fits_slot(int32_t width, int32_t height) {
    if (width < 0 || height < 0)
        return false;
    // At most 340 cells fit: 3 * 340 + 2 = 1022 words, while 341 cells need 1025.
    return 3 * static_cast<int64_t>(width) * height + 2 <= PREFAB_SLOT_WORDS;
}

void prefab_slots_reset() {
    for (Prefab& slot : prefab_slots)
        slot = default_prefab();
}

void world_reset(World& world) {
    world.map.width = DEFAULT_MAP_WIDTH;
    world.map.height = DEFAULT_MAP_HEIGHT;
    world.map.layer1.fill(0);
    for (TileLayer& layer : world.upper_layers)
        layer.fill(0);
    world.collision_grid = bordered_grid(DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT);
    world.layer_visible = ALL_LAYERS_VISIBLE;
    world.map_name[0] = '\0';
    for (Prefab& slot : world.prefab_slots)
        slot = default_prefab();
    for (PlayerRecord& record : world.player_records) {
        // Fields are set one by one because atomics cannot be copied, which rules out assigning a
        // fresh record.
        record.active = 0;
        record.x = 0;
        record.y = 0;
        record.facing = 0;
        record.frame = 0;
        record.name[0] = '\0';
        record.chat[0] = '\0';
    }
}

void world_set_map_name(World& world, const char* path) {
    const char* name = path != nullptr ? path : "";
    // "maps/cave.map" keeps "cave.map"; a path ending in a slash leaves an empty name.
    if (const char* slash = std::strrchr(name, '/'))
        name = slash + 1;
    std::snprintf(world.map_name, sizeof world.map_name, "%s", name);
}

void world_reset() {
    world_reset(world_model);
}
