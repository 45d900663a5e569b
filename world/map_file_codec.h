// The byte formats of map and prefab files: one byte per value (byte 26
// skipped) carried in the Windows text-mode byte stream, so files move
// freely between this program and the Windows one. Everything here works on
// memory buffers and needs nothing but the world model.
#pragma once

#include "world/map_image.h"
#include "world/world.h"

#include <cstdint>
#include <span>

constexpr int FILE_VALUE_MAX = 254;     // largest value one byte can carry
constexpr uint8_t TEXT_EOF_BYTE = 26;   // ends a text-mode file, so no value uses it
constexpr int MAP_FILE_MAX_VALUES = 2 + 7 * MAP_CAPACITY;
constexpr int PREFAB_FILE_VALUES = PREFAB_SLOT_WORDS;
// Every value 10 takes two bytes on disk.
constexpr int MAP_FILE_MAX_BYTES = 2 * MAP_FILE_MAX_VALUES;
constexpr int PREFAB_FILE_MAX_BYTES = 2 * PREFAB_FILE_VALUES;

// ---- Value encoding -------------------------------------------------------

// 0..25 as themselves, 26..254 as value + 1; values outside 0..254 are
// clamped into it first.
uint8_t encode_value(int32_t value);
// The inverse: bytes 0..25 as themselves, 27..255 as byte - 1. Byte 26 never
// reaches it from a file (it ends the stream).
int32_t decode_value(uint8_t byte);

// ---- Windows text-mode stream on memory buffers ---------------------------

// Writes `encoded` into `disk` with every 10 as 13 10. Returns the number of
// disk bytes, or -1 when `disk` is too small (nothing beyond it is written).
int text_stream_write(std::span<const uint8_t> encoded, std::span<uint8_t> disk);
// Reads `disk` back: 13 10 gives 10, a lone 13 stays 13, byte 26 ends the
// stream. Stops when `encoded` is full; returns the number of bytes stored.
int text_stream_read(std::span<const uint8_t> disk, std::span<uint8_t> encoded);

// ---- Whole files as encoded values ----------------------------------------

// Encodes a map in file order (width, height, layers 1 to 4, collision,
// layers 5 and 6) into `encoded`; returns the number of values, or -1 when
// the map's size is not a valid one (nothing is written then).
int encode_map(const MapImage& image, std::span<uint8_t> encoded);
// What the decoders find in a file's values.
constexpr int DECODE_OK = 0;
constexpr int DECODE_BAD_SIZE = 1;   // a map outside 22 x 16 .. 650 cells, a prefab too big for a slot
constexpr int DECODE_TOO_SHORT = 2;  // the values end before all that the file announces

// Decodes a map file's values into `image`; `image` is written only on
// DECODE_OK. Cells beyond the map's size come out 0.
int decode_map(std::span<const uint8_t> encoded, MapImage& image);
// The 1024 words of a slot; returns PREFAB_FILE_VALUES, or -1 when
// `encoded` is too small.
int encode_prefab(const Prefab& words, std::span<uint8_t> encoded);
// Decodes 1024 words; DECODE_BAD_SIZE when 3*w*h + 2 words would not fit a
// slot. `words` is written only on DECODE_OK.
int decode_prefab(std::span<const uint8_t> encoded, Prefab& words);

// ---- A whole map file's bytes ---------------------------------------------

// Reads the bytes of a map file as they lie on disk (the text-mode stream)
// into `image`: what "Load Map" and a map sent by a network game's host both
// go through. DECODE_OK with `image` written, else the decoder's refusal and
// `image` untouched.
int read_map_file_bytes(std::span<const uint8_t> disk, MapImage& image);
// The bytes of a map file for `image` into `disk`; their number, or -1 when
// the size is not a valid one or `disk` is too small.
int write_map_file_bytes(const MapImage& image, std::span<uint8_t> disk);
// Why a map was refused, in a few words without line breaks, for a console
// line or a terminal ("" for DECODE_OK).
const char* map_refusal_reason(int decode_result);
