// The extension record: names, chat and capabilities carried in bytes 12
// to 99 of a player-state block, which a block of the plain exchange leaves
// zero. A block without the magic (all zeros from a peer that knows nothing
// of it) means no name, no chat and no capabilities.
//
//   offset size field
//   12     3    magic "PLX"
//   15     1    version (1)
//   16     2    capability bits (EXT_CAN_*)
//   18     2    the block's player, by the server's numbering (1 = the server)
//   20     2    server to client: the receiver's own number; 0 from a client
//   22     36   name, zero-padded (no NUL needed when all 36 are used)
//   58     2    chat sequence number, unsigned; a change means a new line
//   60     36   chat text, zero-padded
//   96     4    reserved, zero
//
// Bytes 10 and 11 stay zero. 16-bit fields are low byte first.
#pragma once

#include "netplay/state_block.h"

#include <cstdint>

constexpr int EXT_MAGIC_AT = 12;
constexpr int EXT_VERSION_AT = 15;
constexpr int EXT_CAPS_AT = 16;
constexpr int EXT_PLAYER_AT = 18;
constexpr int EXT_RECEIVER_AT = 20;
constexpr int EXT_NAME_AT = 22;
constexpr int EXT_CHAT_SEQ_AT = 58;
constexpr int EXT_CHAT_AT = 60;
constexpr int EXT_RESERVED_AT = 96;
constexpr int EXT_TEXT_CHARS = 36;
constexpr int EXT_TEXT_SIZE = EXT_TEXT_CHARS + 1;  // with the NUL, as kept in memory
constexpr uint8_t EXT_MAGIC[3] = {'P', 'L', 'X'};
constexpr uint8_t EXT_VERSION = 1;
static_assert(EXT_MAGIC_AT == BLOCK_RESERVED + 2 && EXT_NAME_AT + EXT_TEXT_CHARS == EXT_CHAT_SEQ_AT &&
              EXT_CHAT_AT + EXT_TEXT_CHARS == EXT_RESERVED_AT && EXT_RESERVED_AT + 4 == STATE_BLOCK_SIZE);

// Capabilities a peer announces.
constexpr uint16_t EXT_CAN_MAP = 1;       // takes the host's map message
constexpr uint16_t EXT_CAN_GAME_END = 2;  // takes the message that the server ended the game
constexpr uint16_t EXT_CAN_ALL = EXT_CAN_MAP | EXT_CAN_GAME_END;

// The record in memory; texts are filtered and NUL-terminated.
struct PlayerExtension {
    uint16_t caps = 0;
    int16_t player = 0;    // 0 = unknown
    int16_t receiver = 0;  // 0 = not said
    char name[EXT_TEXT_SIZE] = {};
    uint16_t chat_seq = 0;
    char chat[EXT_TEXT_SIZE] = {};
};

// Untrusted text as it may be shown: at most 36 bytes of `in` (stopping at
// a NUL or at `size`), each byte outside 32 to 126 as '?'; `out` holds 37.
void filter_wire_text(const uint8_t* in, int size, char out[EXT_TEXT_SIZE]);
// The same for text typed here (a NUL-terminated string).
void filter_text(const char* in, char out[EXT_TEXT_SIZE]);

// Writes the record into bytes 12 to 99 of `block` (bytes 10 and 11 zero).
// Texts longer than 36 characters are cut; the text bytes are written as
// given (filter typed text first).
void extension_put(uint8_t* block, const PlayerExtension& ext);
// True and `ext` filled (texts filtered) when the block carries the magic
// and a version this program reads; false and `ext` empty otherwise.
bool extension_get(const uint8_t* block, PlayerExtension& ext);
// Zeros in bytes 10 to 99: the block as the plain exchange sends it.
void extension_clear(uint8_t* block);
