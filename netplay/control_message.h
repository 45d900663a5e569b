// Messages of the network game besides the player count and the states:
// the host's map, "the game is full" and "the server ended the game". The
// server sends them only to a peer that announced it takes them, except
// "full", which goes to a joiner no seat is left for.
//
//   offset size field
//   0      2    zero: a peer that reads a player count here reads 0
//   2      3    magic "PLM"
//   5      1    kind (CONTROL_*)
//   6      4    payload length n, unsigned, low byte first
//   10     n    payload (CONTROL_MAP: the bytes of a map file)
//   10 + n 0..1 one zero byte when 10 + n would be a multiple of 100
//
// Why a control message is never taken for another message: a states
// message is exactly 100 x (count - 1) bytes, and a control message's
// length is never a multiple of 100; the count message is 2 bytes and a
// control message at least 10.
#pragma once

#include "world/map_file_codec.h"

#include <cstdint>
#include <span>

constexpr int CONTROL_KIND_AT = 5;
constexpr int CONTROL_LENGTH_AT = 6;
constexpr int CONTROL_HEADER_SIZE = 10;
constexpr uint8_t CONTROL_MAGIC[3] = {'P', 'L', 'M'};
constexpr int CONTROL_MAGIC_AT = 2;

constexpr uint8_t CONTROL_MAP = 1;
constexpr uint8_t CONTROL_FULL = 2;
constexpr uint8_t CONTROL_GAME_END = 3;

constexpr int CONTROL_PAYLOAD_MAX = MAP_FILE_MAX_BYTES;
constexpr int CONTROL_MESSAGE_MAX = CONTROL_HEADER_SIZE + CONTROL_PAYLOAD_MAX + 1;

// What control_read finds.
struct ControlMessage {
    uint8_t kind = 0;
    std::span<const uint8_t> payload;
};

// Writes a control message of `kind` with `payload` into `out`; its length,
// or -1 when `out` is too small or the payload too long.
int control_write(uint8_t kind, std::span<const uint8_t> payload, std::span<uint8_t> out);
// True when `message` is a whole, well-formed control message: header,
// magic, a known kind, and a length that matches the payload length given
// (padding included). `found` then points into `message`.
bool control_read(std::span<const uint8_t> message, ControlMessage& found);
// True when the message's length and first bytes say it is meant as a
// control message (it may still be damaged): the test a receiver makes
// before it treats a message as states.
bool looks_like_control(std::span<const uint8_t> message);
