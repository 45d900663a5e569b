// Game set-up before the first frame: console greeting, player records and
// the movement state.
#pragma once

constexpr const char* GREETING = "Welcome to Pelmira";
constexpr const char* VERSION_LINE = "-version alpha1";

void game_setup();
