// The state block's byte layout, field by field.
#include "netplay/state_block.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Checks the conversion between a player record and its block of STATE_BLOCK_SIZE bytes. The
// 16-bit helpers come first, since the later tests rely on their byte order; then put is held
// against literal bytes, apply against a block filled by offset, and at the end the two run back
// to back. That round trip alone would pass if both directions shared a mistake, so the literal
// bytes are what pins the layout.
struct Fields {
    int16_t active, x, y, facing, frame;
};

void set_record(PlayerRecord& r, const Fields& f) {
    r.active = f.active;
    r.x = f.x;
    r.y = f.y;
    r.facing = f.facing;
    r.frame = f.frame;
}

TEST(StateBlock, SixteenBitValuesTravelLowByteFirst) {
    struct Case {
        int16_t value;
        uint8_t low, high;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {-1, 0xFF, 0xFF}, {0x1234, 0x34, 0x12},
                 {INT16_MIN, 0x00, 0x80}, {INT16_MAX, 0xFF, 0x7F}, {-6, 0xFA, 0xFF}};
    for (const Case& c : cases) {
        // No case expects 0xAA, so a byte that put_le16 leaves unwritten fails the comparison.
        uint8_t bytes[2] = {0xAA, 0xAA};
        put_le16(bytes, c.value);
        EXPECT_EQ(bytes[0], c.low) << c.value;
        EXPECT_EQ(bytes[1], c.high) << c.value;
        EXPECT_EQ(get_le16(bytes), c.value);
    }
}

TEST(StateBlock, FieldsSitAtTheirOffsetsAndTheRestIsZero) {
    PlayerRecord record{};
    set_record(record, {1, -1, 0x0203, 3, 5});
    std::array<uint8_t, STATE_BLOCK_SIZE> block;
    block.fill(0x5A);  // whatever the buffer held before
    state_block_put(block.data(), record);
    // The block's order is frame, facing, active, x, y, not that of Fields: active 1, x -1, y
    // 0x0203, facing 3, frame 5 become 5, 3, 1, then FF FF and 03 02.
    const uint8_t head[BLOCK_RESERVED] = {5, 0, 3, 0, 1, 0, 0xFF, 0xFF, 0x03, 0x02};
    for (int i = 0; i < BLOCK_RESERVED; i++)
        EXPECT_EQ(block[i], head[i]) << "byte " << i;
    for (int i = BLOCK_RESERVED; i < STATE_BLOCK_SIZE; i++)
        ASSERT_EQ(block[i], 0) << "byte " << i;
}

TEST(StateBlock, ApplyCopiesTheFiveFieldsAndIgnoresReservedBytes) {
    std::array<uint8_t, STATE_BLOCK_SIZE> block;
    block.fill(0xEE);
    put_le16(block.data() + BLOCK_FRAME, 4);
    put_le16(block.data() + BLOCK_FACING, 3);
    put_le16(block.data() + BLOCK_ACTIVE, 2);
    put_le16(block.data() + BLOCK_X, -300);
    put_le16(block.data() + BLOCK_Y, 7);
    PlayerRecord record{};
    // Each start value differs from the one in the block, so a field that apply skips is noticed.
    set_record(record, {0, 0, 1, 4, 2});
    snprintf(record.name, sizeof record.name, "kept");
    state_block_apply(block.data(), record);
    EXPECT_EQ(record.frame, 4);
    EXPECT_EQ(record.facing, 3);
    EXPECT_EQ(record.active, 2);
    EXPECT_EQ(record.x, -300);
    EXPECT_EQ(record.y, 7);
    EXPECT_STREQ(record.name, "kept");
}

TEST(StateBlock, PutThenApplyGivesTheSameRecord) {
    // The second case puts x and y at the two ends of int16_t.
    const Fields cases[] = {{1, 0, 1, 4, 2}, {0, INT16_MIN, INT16_MAX, 3, 6}, {1, -6, -11, 7, 3}};
    for (const Fields& f : cases) {
        PlayerRecord from{}, to{};
        set_record(from, f);
        uint8_t block[STATE_BLOCK_SIZE];
        state_block_put(block, from);
        state_block_apply(block, to);
        EXPECT_EQ(to.active, f.active);
        EXPECT_EQ(to.x, f.x);
        EXPECT_EQ(to.y, f.y);
        EXPECT_EQ(to.facing, f.facing);
        EXPECT_EQ(to.frame, f.frame);
    }
}

}  // namespace
