// Seamless 32 x 32 ground textures that several steps share, so that a
// path or a shore tile shows exactly the grass or water of its neighbours.
#pragma once

#include "tools/art/art_context.h"

#include <cstdint>

constexpr int TILE_PX = 32;
// Blades of grass on the plain meadow tile; shores and paths show the same.
constexpr int GRASS_BLADES = 34;

// Grass with `blades` blades of grass over mottled tones.
Canvas grass_texture(ArtContext& ctx, uint32_t seed, int blades);
// Open water with ripples.
Canvas water_texture(ArtContext& ctx, uint32_t seed);
// Trodden earth with small stones.
Canvas dirt_texture(ArtContext& ctx, uint32_t seed);

// Rounded stones of about `cell` pixels in mortar, lit from the top left
// (cell divides 32). Tones run dark to light.
void paving(Canvas& c, uint32_t seed, int cell, const Rgb tones[4], Rgb mortar);
// Boards `board` pixels wide (divides 32), across (h) or down (v), with
// staggered ends and grain. Tones: dark, mid, light, highlight.
void boards(Canvas& c, bool down, int board, const Rgb tones[4], Rgb gap);
