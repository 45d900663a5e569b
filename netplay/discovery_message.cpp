// Packing and checking the search's query and reply, field by field.
#include "netplay/discovery_message.h"

#include <cstring>

namespace {

bool all_zero(const uint8_t* at, int size) {
    for (int i = 0; i < size; i++)
        if (at[i] != 0)
            return false;
    return true;
}

// Clearing the field first gives the zero padding. A text of 36 characters or more fills it with
// no NUL, so a reader must go by the field's size.
void put_text(uint8_t* at, const char* text) {
    memset(at, 0, EXT_TEXT_CHARS);
    for (int i = 0; i < EXT_TEXT_CHARS && text[i] != '\0'; i++)
        at[i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

void put_le32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_le32(const uint8_t* at) {
    uint32_t value = 0;
    // Goes from the highest byte down, each shift making room for the next: bytes 1, 2, 0, 0 give
    // 2 * 256 + 1 = 513.
    for (int i = 3; i >= 0; i--)
        value = value << 8 | at[i];
    return value;
}

void discovery_query_put(uint8_t out[DISCOVERY_QUERY_SIZE], uint32_t token) {
    memset(out, 0, DISCOVERY_QUERY_SIZE);
    memcpy(out + DQ_MAGIC_AT, DISCOVERY_QUERY_MAGIC, sizeof DISCOVERY_QUERY_MAGIC);
    out[DQ_VERSION_AT] = DISCOVERY_VERSION;
    put_le32(out + DQ_TOKEN_AT, token);
}

bool discovery_query_get(const uint8_t* bytes, int size, uint32_t* token) {
    if (bytes == nullptr || size != DISCOVERY_QUERY_SIZE)
        return false;
    // The zero checks cover bytes 5 to 7 and the 116 from DQ_PADDING_AT on. The exact size was
    // tested first, so these reads stay inside the datagram.
    if (memcmp(bytes + DQ_MAGIC_AT, DISCOVERY_QUERY_MAGIC, sizeof DISCOVERY_QUERY_MAGIC) != 0 ||
        bytes[DQ_VERSION_AT] != DISCOVERY_VERSION || !all_zero(bytes + DQ_VERSION_AT + 1, DQ_TOKEN_AT - 5) ||
        !all_zero(bytes + DQ_PADDING_AT, DISCOVERY_QUERY_SIZE - DQ_PADDING_AT))
        return false;
    if (token != nullptr)
        *token = get_le32(bytes + DQ_TOKEN_AT);
    return true;
}

void discovery_reply_put(uint8_t out[DISCOVERY_REPLY_SIZE], const DiscoveryReply& reply) {
    memset(out, 0, DISCOVERY_REPLY_SIZE);
    memcpy(out + DR_MAGIC_AT, DISCOVERY_REPLY_MAGIC, sizeof DISCOVERY_REPLY_MAGIC);
    out[DR_VERSION_AT] = DISCOVERY_VERSION;
    out[DR_FLAGS_AT] = reply.started != 0 ? DISCOVERY_STARTED : 0;
    put_le32(out + DR_TOKEN_AT, reply.token);
    put_le16(out + DR_PROTOCOL_AT, static_cast<int16_t>(reply.protocol));
    // The cast keeps the 16 bits: port 40000 passes through as -25536, and the cast to uint16_t in
    // discovery_reply_get makes it 40000 again.
    put_le16(out + DR_PORT_AT, static_cast<int16_t>(reply.game_port));
    out[DR_JOINED_AT] = reply.joined;
    out[DR_EXPECTED_AT] = reply.expected;
    put_text(out + DR_HOST_NAME_AT, reply.host_name);
    put_text(out + DR_MAP_NAME_AT, reply.map_name);
}

bool discovery_reply_get(const uint8_t* bytes, int size, DiscoveryReply& reply) {
    // Cleared before any check, so a refused datagram leaves default values and nothing from an
    // earlier reply.
    reply = DiscoveryReply{};
    if (bytes == nullptr || size != DISCOVERY_REPLY_SIZE)
        return false;
    // Flag bits other than DISCOVERY_STARTED refuse the reply, as do non-zero bytes at 6 to 7, 18
    // to 19 and 92 to 95. A new flag or field in these places would therefore be rejected by this
    // reader unless it is changed too.
    if (memcmp(bytes + DR_MAGIC_AT, DISCOVERY_REPLY_MAGIC, sizeof DISCOVERY_REPLY_MAGIC) != 0 ||
        bytes[DR_VERSION_AT] != DISCOVERY_VERSION || (bytes[DR_FLAGS_AT] & ~DISCOVERY_STARTED) != 0 ||
        !all_zero(bytes + DR_FLAGS_AT + 1, DR_TOKEN_AT - DR_FLAGS_AT - 1) ||
        !all_zero(bytes + DR_EXPECTED_AT + 1, DR_HOST_NAME_AT - DR_EXPECTED_AT - 1) ||
        !all_zero(bytes + DR_RESERVED_AT, DISCOVERY_REPLY_SIZE - DR_RESERVED_AT))
        return false;
    reply.started = bytes[DR_FLAGS_AT] & DISCOVERY_STARTED;
    reply.token = get_le32(bytes + DR_TOKEN_AT);
    // The protocol number is passed on without a check, so a reply announcing another protocol is
    // still read; comparing it is left to the caller.
    reply.protocol = static_cast<uint16_t>(get_le16(bytes + DR_PROTOCOL_AT));
    reply.game_port = static_cast<uint16_t>(get_le16(bytes + DR_PORT_AT));
    reply.joined = bytes[DR_JOINED_AT];
    reply.expected = bytes[DR_EXPECTED_AT];
    // The wire field may lack a NUL, so its size is passed along, and the filtered text goes into
    // a buffer of EXT_TEXT_SIZE.
    filter_wire_text(bytes + DR_HOST_NAME_AT, EXT_TEXT_CHARS, reply.host_name);
    filter_wire_text(bytes + DR_MAP_NAME_AT, EXT_TEXT_CHARS, reply.map_name);
    return true;
}
