// A bot's scripted walk: steps of arrow keys held for a number of frames,
// written as text such as "R20,D10,LU5,S30", or one of the named walks.
#pragma once

#include "world/movement.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int WALK_MAX_STEPS = 64;
constexpr int WALK_MAX_STEP_FRAMES = 100000;

struct WalkStep {
    MoveKeys keys;
    int frames;  // 1 to WALK_MAX_STEP_FRAMES
};

struct WalkPattern {
    std::array<WalkStep, WALK_MAX_STEPS> steps;
    int count;
    int64_t total_frames;
};

// Reads a pattern: a named walk ("square", "line", "still") or steps joined
// by ',' each a direction (L, R, U, D, LU, LD, RU, RD, or S to stand) and a
// frame count, such as "R20". False with a reason in *message otherwise.
bool parse_walk_pattern(const char* text, WalkPattern* pattern, std::string* message);

// The keys held in frame `frame` (0 first); no keys once the walk is over.
MoveKeys walk_keys_at(const WalkPattern& pattern, int64_t frame);
bool walk_finished(const WalkPattern& pattern, int64_t frame);

// The names accepted by parse_walk_pattern with the steps they stand for,
// for --help.
std::string walk_pattern_help();
