// Packing and unpacking of the player-state block, field by field.
#include "netplay/state_block.h"

#include <cstring>

void put_le16(uint8_t* at, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(bits & 0xFF);
    at[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t get_le16(const uint8_t* at) { return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8)); }

// Relaxed accesses: each field is consistent by itself, and a record drawn
// with fields from two successive messages is accepted.
void state_block_put(uint8_t* block, const PlayerRecord& record) {
    put_le16(block + BLOCK_FRAME, record.frame.load(std::memory_order_relaxed));
    put_le16(block + BLOCK_FACING, record.facing.load(std::memory_order_relaxed));
    put_le16(block + BLOCK_ACTIVE, record.active.load(std::memory_order_relaxed));
    put_le16(block + BLOCK_X, record.x.load(std::memory_order_relaxed));
    put_le16(block + BLOCK_Y, record.y.load(std::memory_order_relaxed));
    memset(block + BLOCK_RESERVED, 0, STATE_BLOCK_SIZE - BLOCK_RESERVED);
}

void state_block_apply(const uint8_t* block, PlayerRecord& record) {
    record.frame.store(get_le16(block + BLOCK_FRAME), std::memory_order_relaxed);
    record.facing.store(get_le16(block + BLOCK_FACING), std::memory_order_relaxed);
    record.active.store(get_le16(block + BLOCK_ACTIVE), std::memory_order_relaxed);
    record.x.store(get_le16(block + BLOCK_X), std::memory_order_relaxed);
    record.y.store(get_le16(block + BLOCK_Y), std::memory_order_relaxed);
}
