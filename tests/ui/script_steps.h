// Steps of a dialog script that tests of several dialogs share: a held
// click, KEY_TILDE, a close request and typed text.
#pragma once

#include "tests/ui/scripted_input.h"

#include <string>
#include <vector>

using Steps = std::vector<ScriptStep>;

// The left button held at (at[0], at[1]).
inline ScriptStep click(const int* at) { return {at[0], at[1], 1, 0, {}}; }
inline ScriptStep tilde() { return {0, 0, 0, 1, {}}; }
inline ScriptStep closed() { return {0, 0, 0, 0, {}, 1}; }

// The keys queued in one pass, then a pass for each to be taken.
inline Steps typed(const std::string& text) {
    ScriptStep first;
    for (char c : text)
        first.keys.push_back(char_key(c));
    Steps steps{first};
    steps.resize(text.size() + 1);
    return steps;
}
