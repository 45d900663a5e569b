// Reading what a frame shows from the program's state.
#include "game/frame_view.h"

#include "game/console.h"
#include "game/frame_state.h"
#include "game/program.h"

namespace {

// The 32-bit FNV-1a constants, though mix folds in a whole word per step, so these sums differ
// from a bytewise FNV-1a of the same data.
constexpr std::uint32_t FNV_START = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

std::uint32_t mix(std::uint32_t sum, std::uint32_t word) {
    return (sum ^ word) * FNV_PRIME;
}

// Carries the sum on from the layer before, so a tile that moves between layers or cells changes
// the result.
std::uint32_t mix_layer(std::uint32_t sum, const TileLayer& layer) {
    for (int32_t tile : layer)
        sum = mix(sum, static_cast<std::uint32_t>(tile));
    return sum;
}

// Stops at the terminator or at the array's end, so stale bytes behind a shorter name do not count
// and an unterminated one is not overrun.
std::uint32_t name_hash(const char (&name)[PLAYER_TEXT_SIZE]) {
    std::uint32_t sum = FNV_START;
    for (int i = 0; i < PLAYER_TEXT_SIZE && name[i] != '\0'; i++)
        sum = mix(sum, static_cast<unsigned char>(name[i]));
    return sum;
}

}  // namespace

std::uint32_t world_tiles_hash(const World& world) {
    std::uint32_t sum = FNV_START;
    // The size goes in first, so a 2 x 3 and a 3 x 2 map holding the same tiles start from
    // different sums.
    sum = mix(sum, static_cast<std::uint32_t>(world.map.width));
    sum = mix(sum, static_cast<std::uint32_t>(world.map.height));
    sum = mix_layer(sum, world.map.layer1);
    for (const TileLayer& layer : world.upper_layers)
        sum = mix_layer(sum, layer);
    return sum;
}

FrameScene frame_scene_now() {
    FrameScene s;
    for (int n = 1; n <= PLAYER_COUNT; n++) {
        const PlayerRecord& p = player(n);
        SeenPlayer& seen = s.players[n - 1];
        // Each field read once: the network tick writes remote records meanwhile.
        seen.active = p.active;
        seen.x = p.x;
        seen.y = p.y;
        seen.facing = p.facing;
        seen.frame = p.frame;
        // Only remote players' names are drawn.
        seen.name = n == 1 ? 0 : name_hash(p.name);
    }
    s.overlay = facing_overlay;
    s.layers = layer_visible;
    s.tiles = world_tiles_hash(world_model);
    // The datafiles are compared by address, not by content.
    s.tileset = tileset_data;
    s.globals = global_data;
    s.editor = editor_active;
    return s;
}

// Takes a scene already read, so the tiles are not hashed again just to add the console's part.
FrameView frame_view_now(const FrameScene& scene) {
    FrameView v;
    v.scene = scene;
    v.console_visible = console_visible;
    v.console_revision = console.revision;
    return v;
}
