// Where and how every player starts: the local player at game set-up, each
// remote player as a network game begins, and the headless programs' own
// players. One place, so all of them agree.
#pragma once

#include "world/item_numbers.h"
#include "world/world.h"

#include <cstdint>

constexpr int16_t START_X = 0;
constexpr int16_t START_Y = 1;  // every step is 6 pixels, so y stays odd
constexpr int16_t START_FACING = DIR_RIGHT;
constexpr int16_t START_FRAME = FRAME_STAND;

// Puts the record at the start position, facing right and standing, with
// `active` as given (1 to take part; 0 for a server that plays no one).
// Name and chat stay as they are.
void put_at_start(PlayerRecord& record, int active);
