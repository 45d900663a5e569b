// Start values of the world model and its accessors.
#include "game/world.h"

namespace {

constexpr CollisionGrid bordered_grid(int width, int height) {
    CollisionGrid grid{};
    for (int r = 0; r < height; r++)
        for (int c = 0; c < width; c++)
            grid[c + r * width] = (r == 0 || r == height - 1 || c == 0 || c == width - 1) ? 1 : 0;
    return grid;
}

// 2 x 4 cells: two rows on layer 6 over the player, two on layer 5, the
// bottom row blocked.
constexpr int32_t DEFAULT_PREFAB[] = {
    2, 4,
    6, 56, 6, 57, 6, 58, 6, 59, 5, 60, 5, 61, 5, 62, 5, 63,
    0, 0, 0, 0, 0, 0, 1, 1,
};

constexpr Prefab default_prefab() {
    Prefab prefab{};
    for (size_t i = 0; i < std::size(DEFAULT_PREFAB); i++)
        prefab[i] = DEFAULT_PREFAB[i];
    return prefab;
}

constexpr LayerFlags ALL_VISIBLE = {1, 1, 1, 1, 1, 1};

}  // namespace

WorldMap world_map = {DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT, {}};
std::array<TileLayer, LAYER_COUNT - 1> upper_layers{};
CollisionGrid collision_grid = bordered_grid(DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT);
LayerFlags layer_visible = ALL_VISIBLE;
std::array<Prefab, PREFAB_SLOT_COUNT> prefab_slots = {
    default_prefab(), default_prefab(), default_prefab(),
    default_prefab(), default_prefab(), default_prefab(),
};
std::array<PlayerRecord, PLAYER_COUNT> player_records{};
int editor_active = 0;

TileLayer& world_layer(int k) {
    if (k <= 1 || k > LAYER_COUNT)
        return world_map.layer1;
    return upper_layers[k - 2];
}

PlayerRecord& player(int n) {
    if (n < 1 || n > PLAYER_COUNT)
        n = 1;
    return player_records[n - 1];
}

bool map_is_valid(const WorldMap& map) {
    return map.width >= MAP_MIN_WIDTH && map.height >= MAP_MIN_HEIGHT &&
           map.width <= MAP_CAPACITY && map.height <= MAP_CAPACITY &&
           map.width * map.height <= MAP_CAPACITY;
}

void prefab_slots_reset() {
    for (Prefab& slot : prefab_slots)
        slot = default_prefab();
}

void world_reset() {
    world_map.width = DEFAULT_MAP_WIDTH;
    world_map.height = DEFAULT_MAP_HEIGHT;
    world_map.layer1.fill(0);
    for (TileLayer& layer : upper_layers)
        layer.fill(0);
    collision_grid = bordered_grid(DEFAULT_MAP_WIDTH, DEFAULT_MAP_HEIGHT);
    layer_visible = ALL_VISIBLE;
    prefab_slots_reset();
    for (PlayerRecord& record : player_records) {
        record.active = 0;
        record.x = 0;
        record.y = 0;
        record.facing = 0;
        record.frame = 0;
        record.name[0] = '\0';
        record.chat[0] = '\0';
    }
    editor_active = 0;
}
