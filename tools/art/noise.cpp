// Integer hashing, wrapped value noise and the ordered-dither matrix.
#include "tools/art/noise.h"

#include <cmath>

// Everything here is a pure function of coordinates and seed, so equal inputs give equal pixels.
// Integer hashes become fractions, and smooth_noise blends the fractions at four lattice corners,
// wrapping the corner indices so the pattern repeats.
uint32_t hash_point(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float hash_unit(int x, int y, uint32_t seed) {
    // Dropping eight bits leaves 24, which a float holds exactly, so the result cannot round up to
    // 1.
    return static_cast<float>(hash_point(x, y, seed) >> 8) / 16777216.0f;
}

static int wrap(int v, int n) {
    int m = v % n;
    return m < 0 ? m + n : m;
}

float smooth_noise(float x, float y, int cell, int period, uint32_t seed) {
    if (cell < 1)
        cell = 1;
    int lattice = period / cell;
    if (lattice < 1)
        lattice = 1;
    float gx = x / cell;
    float gy = y / cell;
    int x0 = static_cast<int>(std::floor(gx));
    int y0 = static_cast<int>(std::floor(gy));
    float fx = gx - x0;
    float fy = gy - y0;
    // Smoothstep keeps the lattice from showing as creases.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) {
        return hash_unit(wrap(i, lattice), wrap(j, lattice), seed);
    };
    // With cell 8 and period 32 the lattice is 4: at x = 31, x0 is 3 and its right neighbour 4
    // wraps to 0.
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

float dither_threshold(int x, int y) {
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (BAYER[wrap(y, 4)][wrap(x, 4)] + 0.5f) / 16.0f;
}
