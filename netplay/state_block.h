// The player-state block that every state message is made of: five 16-bit
// fields of one player's record, low byte first, then reserved zeros.
#pragma once

#include "world/world.h"

#include <cstdint>

constexpr int STATE_BLOCK_SIZE = 100;
// The longest states message: one block for each player but the receiver.
constexpr int STATE_MESSAGE_MAX = STATE_BLOCK_SIZE * (PLAYER_COUNT - 1);

// Field offsets inside a block; bytes from BLOCK_RESERVED on are sent as 0
// and ignored when received.
constexpr int BLOCK_FRAME = 0;
constexpr int BLOCK_FACING = 2;
constexpr int BLOCK_ACTIVE = 4;
constexpr int BLOCK_X = 6;
constexpr int BLOCK_Y = 8;
constexpr int BLOCK_RESERVED = 10;

void put_le16(uint8_t* at, int16_t value);
int16_t get_le16(const uint8_t* at);

// Writes the whole block: frame, facing, active, x, y of the record, each
// read once as a single atomic access, then 90 zero bytes.
void state_block_put(uint8_t* block, const PlayerRecord& record);
// Copies the five fields of the block into the record, each written as a
// single atomic access; name and chat stay as they are.
void state_block_apply(const uint8_t* block, PlayerRecord& record);
