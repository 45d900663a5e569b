// Parsing and replaying scripted walks.
#include "tools/bot/walk_pattern.h"

#include "tools/headless/option_number.h"

#include <cstring>

namespace {

// Reads walk text into a fixed array of steps and answers which keys are held in a given frame.
// parse_walk_pattern swaps a named walk for its step text, cuts that at the commas and gives each
// piece to parse_step. Replay keeps no position: walk_keys_at and walk_finished work from the
// pattern and the frame number alone.
struct NamedWalk {
    const char* name;
    const char* steps;
};

constexpr NamedWalk NAMED_WALKS[] = {
    {"square", "R24,D24,L24,U24"},
    {"line", "R40,L40"},
    {"still", "S1"},
};

struct Direction {
    const char* code;
    MoveKeys keys;
};

// Two-letter codes must come before the single letters, since the first matching prefix decides:
// with "L" first, "LU5" would leave "U5" as its count and be refused.
constexpr Direction DIRECTIONS[] = {
    {"LU", {true, false, true, false}}, {"LD", {true, false, false, true}},
    {"RU", {false, true, true, false}}, {"RD", {false, true, false, true}},
    {"L", {true, false, false, false}}, {"R", {false, true, false, false}},
    {"U", {false, false, true, false}}, {"D", {false, false, false, true}},
    {"S", {false, false, false, false}},
};

bool parse_step(const std::string& text, WalkStep* step) {
    for (const Direction& d : DIRECTIONS) {
        const size_t n = std::strlen(d.code);
        if (text.compare(0, n, d.code) != 0)
            continue;
        long frames;
        if (!parse_whole_number(text.c_str() + n, 1, WALK_MAX_STEP_FRAMES, &frames))
            return false;
        *step = {d.keys, static_cast<int>(frames)};
        return true;
    }
    return false;
}

}  // namespace

// *pattern is written only on success. Null counts as empty text, which fails as a step, as does
// the empty piece after the comma in "R20,".
bool parse_walk_pattern(const char* text, WalkPattern* pattern, std::string* message) {
    std::string steps = text == nullptr ? "" : text;
    for (const NamedWalk& w : NAMED_WALKS) {
        if (steps == w.name)
            steps = w.steps;
    }
    WalkPattern parsed{};
    size_t start = 0;
    for (;;) {
        const size_t comma = steps.find(',', start);
        const std::string item = steps.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Tested before the step is stored, so count never passes the end of the steps array.
        if (parsed.count == WALK_MAX_STEPS) {
            *message = "a walk has at most " + std::to_string(WALK_MAX_STEPS) + " steps";
            return false;
        }
        WalkStep step;
        if (!parse_step(item, &step)) {
            *message = "walk step '" + item + "' is not a direction (L R U D LU LD RU RD S) and a frame count from 1 to " +
                       std::to_string(WALK_MAX_STEP_FRAMES);
            return false;
        }
        parsed.steps[parsed.count++] = step;
        parsed.total_frames += step.frames;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    *pattern = parsed;
    return true;
}

// Takes off the length of each step until the frame falls inside one. In "R20,D10" frame 25 is
// past the first 20, leaving 5, which is inside D10; frame 30 is past both and gives no keys.
MoveKeys walk_keys_at(const WalkPattern& pattern, int64_t frame) {
    if (frame < 0)
        return {};
    for (int i = 0; i < pattern.count; i++) {
        if (frame < pattern.steps[i].frames)
            return pattern.steps[i].keys;
        frame -= pattern.steps[i].frames;
    }
    return {};
}

bool walk_finished(const WalkPattern& pattern, int64_t frame) {
    // Frames count from 0, so "R20,D10" with 30 frames in total is still walking at 29 and
    // finished at 30.
    return frame >= pattern.total_frames;
}

std::string walk_pattern_help() {
    std::string text;
    for (const NamedWalk& w : NAMED_WALKS)
        text += std::string("    ") + w.name + " = " + w.steps + "\n";
    return text;
}
