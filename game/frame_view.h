// What a frame shows, as a record: the scene (the scroll position, every
// player's place, walk frame, facing and name, the facing overlay's step,
// the layer flags, the tiles and the datafiles) and the console panel over
// it (shown or not, and its lines' revision). Two equal records draw the
// same picture, so the frame loop leaves a frame out when its record equals
// that of the picture on the screen.
#pragma once

#include "world/world.h"

#include <cstdint>

struct SeenPlayer {
    int16_t active = 0, x = 0, y = 0, facing = 0, frame = 0;
    std::uint32_t name = 0;  // a hash of the name
    bool operator==(const SeenPlayer&) const = default;
};

struct FrameScene {
    SeenPlayer players[PLAYER_COUNT];  // player 1 (its x and y are the scroll) to 8
    int overlay = 0;                   // facing_overlay
    LayerFlags layers{};
    std::uint32_t tiles = 0;           // a hash of the map's size and its six layers
    const void* tileset = nullptr;
    const void* globals = nullptr;
    int editor = 0;                    // editor_active
    bool operator==(const FrameScene&) const = default;
};

struct FrameView {
    FrameScene scene;
    int console_visible = 0;
    std::uint32_t console_revision = 0;
    bool operator==(const FrameView&) const = default;
};

// The scene as the program's state shows it now.
FrameScene frame_scene_now();
// The console panel's part as it is now, on top of `scene`.
FrameView frame_view_now(const FrameScene& scene);

// A hash of the map's size and tiles of `world` (the six layers).
std::uint32_t world_tiles_hash(const World& world);
