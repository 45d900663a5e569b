// Game set-up before the first frame: console greeting, player records and
// the movement state.
#pragma once

#include "plm_version.h"

constexpr const char* GREETING = "Welcome to Pelmira";
constexpr const char* VERSION_LINE = "-version " PLM_VERSION;

void game_setup();
