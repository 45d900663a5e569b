// The search for games on the local network: the query a searching program
// sends to the discovery port and the reply a server sends back. Neither
// goes over the game's own port. A reply is smaller than the query that
// asks for it, so a forged source address gets back less than was sent.
//
// Query, exactly DISCOVERY_QUERY_SIZE bytes:
//   offset size field
//   0      4    magic "PLMQ"
//   4      1    version (1)
//   5      3    reserved, zero
//   8      4    the searcher's token, echoed in the reply
//   12     116  padding, zero
//
// Reply, exactly DISCOVERY_REPLY_SIZE bytes:
//   0      4    magic "PLMR"
//   4      1    version (1)
//   5      1    flags: bit 0 the game has started
//   6      2    reserved, zero
//   8      4    the token of the query
//   12     2    the game's protocol version
//   14     2    the game's UDP port
//   16     1    players joined
//   17     1    players expected
//   18     2    reserved, zero
//   20     36   host's name, zero-padded (no NUL needed when all 36 are used)
//   56     36   map's name, zero-padded
//   92     4    reserved, zero
//
// 16- and 32-bit fields are low byte first. Anything else (another length,
// magic or version, a reserved or padding byte that is not zero) is no
// query and no reply.
#pragma once

#include "netplay/player_extension.h"

#include <cstdint>

constexpr int DISCOVERY_QUERY_SIZE = 128;
constexpr int DISCOVERY_REPLY_SIZE = 96;
static_assert(DISCOVERY_REPLY_SIZE <= DISCOVERY_QUERY_SIZE);
constexpr uint8_t DISCOVERY_VERSION = 1;
// The version of the game's wire on its own port that a reply announces.
constexpr uint16_t GAME_PROTOCOL_VERSION = 1;
constexpr uint8_t DISCOVERY_QUERY_MAGIC[4] = {'P', 'L', 'M', 'Q'};
constexpr uint8_t DISCOVERY_REPLY_MAGIC[4] = {'P', 'L', 'M', 'R'};

constexpr int DQ_MAGIC_AT = 0;
constexpr int DQ_VERSION_AT = 4;
constexpr int DQ_TOKEN_AT = 8;
constexpr int DQ_PADDING_AT = 12;

constexpr int DR_MAGIC_AT = 0;
constexpr int DR_VERSION_AT = 4;
constexpr int DR_FLAGS_AT = 5;
constexpr int DR_TOKEN_AT = 8;
constexpr int DR_PROTOCOL_AT = 12;
constexpr int DR_PORT_AT = 14;
constexpr int DR_JOINED_AT = 16;
constexpr int DR_EXPECTED_AT = 17;
constexpr int DR_HOST_NAME_AT = 20;
constexpr int DR_MAP_NAME_AT = 56;
constexpr int DR_RESERVED_AT = 92;
static_assert(DR_HOST_NAME_AT + EXT_TEXT_CHARS == DR_MAP_NAME_AT &&
              DR_MAP_NAME_AT + EXT_TEXT_CHARS == DR_RESERVED_AT && DR_RESERVED_AT + 4 == DISCOVERY_REPLY_SIZE);

constexpr uint8_t DISCOVERY_STARTED = 1;  // flags bit

// What a reply says, in memory; texts filtered and NUL-terminated.
struct DiscoveryReply {
    uint32_t token = 0;
    uint16_t protocol = GAME_PROTOCOL_VERSION;
    uint16_t game_port = 0;
    uint8_t joined = 0;
    uint8_t expected = 0;
    uint8_t started = 0;  // 0 or 1
    char host_name[EXT_TEXT_SIZE] = {};
    char map_name[EXT_TEXT_SIZE] = {};
};

void put_le32(uint8_t* at, uint32_t value);
uint32_t get_le32(const uint8_t* at);

// Writes a query carrying `token` into out.
void discovery_query_put(uint8_t out[DISCOVERY_QUERY_SIZE], uint32_t token);
// True with *token set when the `size` bytes are a query.
bool discovery_query_get(const uint8_t* bytes, int size, uint32_t* token);

// Writes a reply into out; texts longer than 36 characters are cut, and
// they are written as given (filter them first).
void discovery_reply_put(uint8_t out[DISCOVERY_REPLY_SIZE], const DiscoveryReply& reply);
// True with `reply` filled (texts filtered) when the `size` bytes are a reply.
bool discovery_reply_get(const uint8_t* bytes, int size, DiscoveryReply& reply);
