// Deterministic pseudo-random values and smooth noise that repeats with a
// chosen period, so textures of neighbouring tiles meet without seams.
#pragma once

#include <cstdint>

uint32_t hash_point(int x, int y, uint32_t seed);
// A value in [0, 1) for the point.
float hash_unit(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1): lattice points every `cell` pixels, the
// whole pattern repeating every `period` pixels (period a multiple of cell).
float smooth_noise(float x, float y, int cell, int period, uint32_t seed);
// 4 x 4 ordered-dither threshold in (0, 1) for the pixel.
float dither_threshold(int x, int y);
