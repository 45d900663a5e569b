// Writing and reading the network game's control messages.
#include "netplay/control_message.h"

#include "netplay/state_block.h"

#include <cstring>

namespace {

// The one place that decides on padding, shared by writer and reader so that both agree on the
// length. A payload of 90 makes 100 bytes, so it becomes 101; a payload of 89 stays at 99.
int padded_length(int payload) {
    const int length = CONTROL_HEADER_SIZE + payload;
    return length % STATE_BLOCK_SIZE == 0 ? length + 1 : length;
}

uint32_t get_le32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

void put_le32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A new kind has to be added here as well, or control_read refuses its messages.
bool known_kind(uint8_t kind) {
    return kind == CONTROL_MAP || kind == CONTROL_FULL || kind == CONTROL_GAME_END;
}

}  // namespace

int control_write(uint8_t kind, std::span<const uint8_t> payload, std::span<uint8_t> out) {
    // Compared as size_t before the cast to int below, so an oversized payload cannot turn into a
    // wrong length.
    if (payload.size() > static_cast<size_t>(CONTROL_PAYLOAD_MAX))
        return -1;
    const int length = padded_length(static_cast<int>(payload.size()));
    if (out.size() < static_cast<size_t>(length))
        return -1;
    memset(out.data(), 0, CONTROL_HEADER_SIZE);
    memcpy(out.data() + CONTROL_MAGIC_AT, CONTROL_MAGIC, sizeof CONTROL_MAGIC);
    out[CONTROL_KIND_AT] = kind;
    put_le32(out.data() + CONTROL_LENGTH_AT, static_cast<uint32_t>(payload.size()));
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!payload.empty())
        memcpy(out.data() + CONTROL_HEADER_SIZE, payload.data(), payload.size());
    // `out` may hold old bytes, so the padding byte is cleared explicitly.
    if (length > CONTROL_HEADER_SIZE + static_cast<int>(payload.size()))
        out[length - 1] = 0;
    return length;
}

bool looks_like_control(std::span<const uint8_t> message) {
    return message.size() >= static_cast<size_t>(CONTROL_HEADER_SIZE) && message.size() % STATE_BLOCK_SIZE != 0 &&
           message[0] == 0 && message[1] == 0 &&
           memcmp(message.data() + CONTROL_MAGIC_AT, CONTROL_MAGIC, sizeof CONTROL_MAGIC) == 0;
}

bool control_read(std::span<const uint8_t> message, ControlMessage& found) {
    if (!looks_like_control(message) || !known_kind(message[CONTROL_KIND_AT]))
        return false;
    const uint32_t payload = get_le32(message.data() + CONTROL_LENGTH_AT);
    // The limit is tested first, which keeps the cast and the sum in padded_length within int. The
    // length must then match exactly: 101 bytes fit a payload of 90 (padded) or 91, and the
    // header's field tells which.
    if (payload > static_cast<uint32_t>(CONTROL_PAYLOAD_MAX) ||
        message.size() != static_cast<size_t>(padded_length(static_cast<int>(payload))))
        return false;
    found.kind = message[CONTROL_KIND_AT];
    found.payload = message.subspan(CONTROL_HEADER_SIZE, payload);
    return true;
}
