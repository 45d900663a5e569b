// The player count message: the first message a server sends each client,
// the number of players as a 16-bit signed value, low byte first.
#pragma once

#include <cstdint>

constexpr int PLAYER_COUNT_MESSAGE_SIZE = 2;

// The count message's bytes, and reading one back: the count when the
// message is exactly 2 bytes holding 2 to 8, else 0.
void put_player_count(uint8_t out[PLAYER_COUNT_MESSAGE_SIZE], int count);
int get_player_count(const uint8_t* bytes, int size);
