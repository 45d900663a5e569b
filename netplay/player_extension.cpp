// Packing and unpacking the extension record, field by field, and the
// filter every text from the wire goes through.
#include "netplay/player_extension.h"

#include <cstring>

namespace {

constexpr char SHOWN_INSTEAD = '?';

void put_text(uint8_t* at, const char* text) {
    // Zeroes the whole field so that a short text leaves no old bytes behind it. A text of
    // EXT_TEXT_CHARS characters fills the field without a terminator, so readers must bound it by
    // size.
    memset(at, 0, EXT_TEXT_CHARS);
    for (int i = 0; i < EXT_TEXT_CHARS && text[i] != '\0'; i++)
        at[i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

// Stops at the first zero byte, at `size` or at EXT_TEXT_CHARS, and always terminates `out`. Each
// unprintable byte becomes one '?': the bytes 72, 10, 105 give "H?i".
void filter_wire_text(const uint8_t* in, int size, char out[EXT_TEXT_SIZE]) {
    int n = 0;
    for (; n < size && n < EXT_TEXT_CHARS && in[n] != 0; n++)
        out[n] = in[n] >= 32 && in[n] <= 126 ? static_cast<char>(in[n]) : SHOWN_INSTEAD;
    out[n] = '\0';
}

void filter_text(const char* in, char out[EXT_TEXT_SIZE]) {
    // Null gives length 0, so the filter's loop ends before it reads `in` and `out` becomes "".
    const size_t length = in != nullptr ? strnlen(in, EXT_TEXT_CHARS) : 0;
    filter_wire_text(reinterpret_cast<const uint8_t*>(in), static_cast<int>(length), out);
}

void extension_clear(uint8_t* block) {
    memset(block + BLOCK_RESERVED, 0, STATE_BLOCK_SIZE - BLOCK_RESERVED);
}

void extension_put(uint8_t* block, const PlayerExtension& ext) {
    // Has to precede the field writes; bytes that no field covers then go out as zero.
    extension_clear(block);
    memcpy(block + EXT_MAGIC_AT, EXT_MAGIC, sizeof EXT_MAGIC);
    block[EXT_VERSION_AT] = EXT_VERSION;
    // The cast keeps the 16 bits and extension_get casts them back: 40000 travels as -25536 and is
    // read as 40000 again.
    put_le16(block + EXT_CAPS_AT, static_cast<int16_t>(ext.caps));
    put_le16(block + EXT_PLAYER_AT, ext.player);
    put_le16(block + EXT_RECEIVER_AT, ext.receiver);
    put_text(block + EXT_NAME_AT, ext.name);
    put_le16(block + EXT_CHAT_SEQ_AT, static_cast<int16_t>(ext.chat_seq));
    put_text(block + EXT_CHAT_AT, ext.chat);
}

bool extension_get(const uint8_t* block, PlayerExtension& ext) {
    // Reset before the check, so a block without a matching magic and version leaves defaults in
    // `ext`, not an earlier record.
    ext = PlayerExtension{};
    if (memcmp(block + EXT_MAGIC_AT, EXT_MAGIC, sizeof EXT_MAGIC) != 0 || block[EXT_VERSION_AT] != EXT_VERSION)
        return false;
    ext.caps = static_cast<uint16_t>(get_le16(block + EXT_CAPS_AT));
    ext.player = get_le16(block + EXT_PLAYER_AT);
    ext.receiver = get_le16(block + EXT_RECEIVER_AT);
    filter_wire_text(block + EXT_NAME_AT, EXT_TEXT_CHARS, ext.name);
    ext.chat_seq = static_cast<uint16_t>(get_le16(block + EXT_CHAT_SEQ_AT));
    filter_wire_text(block + EXT_CHAT_AT, EXT_TEXT_CHARS, ext.chat);
    return true;
}
