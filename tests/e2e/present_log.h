// Reading the game's picture log (PLM_PRESENT_LOG, format in game/present.h):
// one record per picture the game copied to the screen, with its tag, its
// checksum and the colours at the sampled points. Tests read what was
// presented, however briefly, instead of sampling the screen.
#pragma once

#include "tests/e2e/fixture_colours.h"

#include <string>
#include <vector>

struct PresentSample {
    int x, y;
    bool inside;  // false: the point lies outside the picture
    Rgb colour;
};

struct PresentRecord {
    long seq = 0;
    std::string tag;
    unsigned checksum = 0;
    std::vector<PresentSample> samples;
    // The colour sampled at (x, y); black when that point was not sampled.
    Rgb at(int x, int y) const;
};

// Every complete line of the log at `path`, in order; a last line without
// its '\n' is left for a later read. A malformed line ends the list and sets
// `error` (when given) to a description.
std::vector<PresentRecord> read_present_log(const std::string& path, std::string* error = nullptr);

// Number of records of `tag` in the log at `path`.
int count_presented(const std::string& path, const std::string& tag);
