// The extension record in a block's reserved bytes and the control
// messages: what goes on the wire, what comes back, and what is refused.
#include "netplay/control_message.h"
#include "netplay/player_extension.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Extension, PutAndGetRoundTripFieldByField) {
    PlayerExtension ext;
    ext.caps = EXT_CAN_MAP;
    ext.player = 5;
    ext.receiver = 3;
    strcpy(ext.name, "Ann");
    // The two bytes differ, so the checks below also pin the order on the wire: low byte 0xFE
    // first, then 0xFF.
    ext.chat_seq = 0xFFFE;
    strcpy(ext.chat, "hello, all");
    uint8_t block[STATE_BLOCK_SIZE];
    // Filling with a non-zero pattern proves that extension_put writes the zeros of the reserved
    // bytes itself, and that it leaves byte 0, a state field, alone.
    memset(block, 0xCD, sizeof block);
    extension_put(block, ext);
    EXPECT_EQ(block[BLOCK_RESERVED], 0);
    EXPECT_EQ(block[BLOCK_RESERVED + 1], 0);
    EXPECT_EQ(Bytes(block + EXT_MAGIC_AT, block + EXT_MAGIC_AT + 4), (Bytes{'P', 'L', 'X', 1}));
    EXPECT_EQ(block[EXT_PLAYER_AT], 5);
    EXPECT_EQ(block[EXT_CHAT_SEQ_AT], 0xFE);
    EXPECT_EQ(block[EXT_CHAT_SEQ_AT + 1], 0xFF);
    for (int i = EXT_RESERVED_AT; i < STATE_BLOCK_SIZE; i++)
        EXPECT_EQ(block[i], 0) << "byte " << i;
    // The five state fields are not the record's.
    EXPECT_EQ(block[0], 0xCD);

    PlayerExtension back;
    ASSERT_TRUE(extension_get(block, back));
    EXPECT_EQ(back.caps, EXT_CAN_MAP);
    EXPECT_EQ(back.player, 5);
    EXPECT_EQ(back.receiver, 3);
    EXPECT_STREQ(back.name, "Ann");
    EXPECT_EQ(back.chat_seq, 0xFFFE);
    EXPECT_STREQ(back.chat, "hello, all");
}

TEST(Extension, ZerosOrAnotherMagicOrVersionMeanNothing) {
    uint8_t block[STATE_BLOCK_SIZE] = {};
    PlayerExtension ext;
    // A refused block must also empty the caller's record, or a name from an earlier block would
    // pass for this one's.
    strcpy(ext.name, "stale");
    EXPECT_FALSE(extension_get(block, ext));
    EXPECT_STREQ(ext.name, "");
    EXPECT_EQ(ext.caps, 0);
    EXPECT_EQ(ext.chat_seq, 0);
    PlayerExtension some;
    strcpy(some.name, "Bob");
    // One flipped bit in the first or third magic byte or in the version is enough for a refusal:
    // 'P' becomes 'Q', 'X' becomes 'Y', version 1 becomes 0. Writing the record anew on each pass
    // undoes the previous damage, so one byte is wrong at a time.
    for (int at : {EXT_MAGIC_AT, EXT_MAGIC_AT + 2, EXT_VERSION_AT}) {
        extension_put(block, some);
        block[at] ^= 0x01;
        EXPECT_FALSE(extension_get(block, ext)) << "byte " << at;
        EXPECT_STREQ(ext.name, "") << "byte " << at;
    }
    extension_clear(block);
    for (int i = BLOCK_RESERVED; i < STATE_BLOCK_SIZE; i++)
        ASSERT_EQ(block[i], 0);
}

// Every byte value in a name: printable ASCII stays, the rest shows as '?',
// a zero byte ends the text, and 36 bytes need no terminating zero.
TEST(Extension, NamesFromTheWireAreFilteredAndBounded) {
    // Starts at 1 because a zero would end the text; the embedded zero has its own check after the
    // loop.
    for (int value = 1; value < 256; value++) {
        uint8_t block[STATE_BLOCK_SIZE] = {};
        extension_put(block, PlayerExtension{});
        for (int i = 0; i < EXT_TEXT_CHARS; i++) {
            block[EXT_NAME_AT + i] = static_cast<uint8_t>(value);
            block[EXT_CHAT_AT + i] = static_cast<uint8_t>(value);
        }
        PlayerExtension ext;
        ASSERT_TRUE(extension_get(block, ext));
        // The edges of the range: 31 gives '?', 32 stays a space, 126 stays '~' and 127 gives '?'.
        const char shown = value >= 32 && value <= 126 ? static_cast<char>(value) : '?';
        EXPECT_EQ(std::string(ext.name), std::string(EXT_TEXT_CHARS, shown)) << "byte " << value;
        EXPECT_EQ(std::string(ext.chat), std::string(EXT_TEXT_CHARS, shown)) << "byte " << value;
    }
    uint8_t block[STATE_BLOCK_SIZE] = {};
    extension_put(block, PlayerExtension{});
    // Seven bytes take in the zero and the "Bob" behind it, which must not show up in the name.
    memcpy(block + EXT_NAME_AT, "Ann\0Bob", 7);
    PlayerExtension ext;
    ASSERT_TRUE(extension_get(block, ext));
    EXPECT_STREQ(ext.name, "Ann");

    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {std::string(36, 'x'), std::string(36, 'x')},
        {std::string(50, 'y'), std::string(36, 'y')},
        {"tab\there\x1b[2J", "tab?here?[2J"},
        {"\xc3\xa9t\xc3\xa9", "??t??"},
    };
    // The filter works byte by byte: an accented letter of two UTF-8 bytes becomes two '?', and
    // the escape byte becomes one while the "[2J" after it stays. Text already filtered must then
    // pass through a block unchanged.
    for (const Case& c : cases) {
        char out[EXT_TEXT_SIZE];
        filter_text(c.typed.c_str(), out);
        EXPECT_EQ(std::string(out), c.kept) << c.typed;
        PlayerExtension typed;
        strcpy(typed.name, c.kept.c_str());
        extension_put(block, typed);
        ASSERT_TRUE(extension_get(block, ext));
        EXPECT_EQ(std::string(ext.name), c.kept);
    }
}

TEST(ControlMessage, LengthsNeverLookLikeStatesOrACount) {
    std::vector<uint8_t> payload(CONTROL_PAYLOAD_MAX, 7);
    std::vector<uint8_t> out(CONTROL_MESSAGE_MAX);
    // A length that is a multiple of STATE_BLOCK_SIZE would read as a states message. When header
    // and payload add up to one, the message has to grow by a byte, hence the two lengths allowed
    // below.
    for (int size : {0, 1, 89, 90, 91, 190, 690, 4602, CONTROL_PAYLOAD_MAX}) {
        const int length = control_write(CONTROL_MAP, std::span<const uint8_t>(payload.data(), size), out);
        ASSERT_GT(length, 0) << size;
        EXPECT_NE(length % STATE_BLOCK_SIZE, 0) << size;
        EXPECT_GE(length, CONTROL_HEADER_SIZE + size);
        EXPECT_LE(length, CONTROL_HEADER_SIZE + size + 1);
        EXPECT_EQ(out[0], 0);  // a count of 0 to a peer that reads one here
        EXPECT_EQ(out[1], 0);
        ControlMessage found;
        ASSERT_TRUE(control_read(std::span<const uint8_t>(out.data(), length), found)) << size;
        EXPECT_EQ(found.kind, CONTROL_MAP);
        // The payload comes back at its own size, so an added byte must not be handed over with
        // it.
        ASSERT_EQ(found.payload.size(), static_cast<size_t>(size));
        EXPECT_TRUE(size == 0 || found.payload[size - 1] == 7);
    }
    EXPECT_EQ(control_write(CONTROL_MAP, std::span<const uint8_t>(payload.data(), CONTROL_PAYLOAD_MAX + 1), out), -1);
    // One byte short for a payload of five: the writer has to return -1 instead of writing past
    // the end.
    uint8_t small[CONTROL_HEADER_SIZE + 4];
    EXPECT_EQ(control_write(CONTROL_MAP, std::span<const uint8_t>(payload.data(), 5), small), -1);
}

TEST(ControlMessage, DamagedMessagesAreRefused) {
    const uint8_t map_bytes[] = {1, 2, 3, 4, 5};
    uint8_t good[64];
    const int length = control_write(CONTROL_MAP, map_bytes, good);
    // No byte was added at this size, so the cases below start from an exact fit: cutting five
    // bytes leaves just the header, and one more byte is already too many.
    ASSERT_EQ(length, CONTROL_HEADER_SIZE + 5);
    struct Case {
        const char* what;
        int at;        // byte changed, or -1
        uint8_t value;
        int cut;       // bytes cut off the end
        int add;       // bytes added at the end
    } cases[] = {
        {"first byte", 0, 1, 0, 0},      {"magic", CONTROL_MAGIC_AT + 1, 'X', 0, 0},
        {"kind", CONTROL_KIND_AT, 9, 0, 0}, {"length field", CONTROL_LENGTH_AT, 6, 0, 0},
        {"length high", CONTROL_LENGTH_AT + 3, 1, 0, 0}, {"cut short", -1, 0, 1, 0},
        {"header only", -1, 0, 5, 0},    {"longer", -1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Bytes message(good, good + length);
        if (c.at >= 0)
            message[c.at] = c.value;
        // Cuts from the end or appends zeros; with both at 0 the size stays and only the changed
        // byte is wrong.
        message.resize(message.size() - c.cut + c.add, 0);
        ControlMessage found;
        EXPECT_FALSE(control_read(message, found)) << c.what;
    }
    // A states message of any count is never taken for one.
    for (int count = 2; count <= 8; count++) {
        // A game of `count` players sends count - 1 blocks here, from one block for 2 up to seven
        // for 8. Each starts with a genuine control header, so the refusal has to come from the
        // length.
        Bytes states(STATE_BLOCK_SIZE * (count - 1), 0);
        memcpy(states.data(), good, CONTROL_HEADER_SIZE);
        EXPECT_FALSE(looks_like_control(states)) << count;
    }
    // A player count of 2 as the server sends it, two bytes with the low one first, is too short
    // for a header.
    EXPECT_FALSE(looks_like_control(Bytes{2, 0}));
}

}  // namespace
