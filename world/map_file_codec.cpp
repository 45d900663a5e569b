// The byte formats of map and prefab files on memory buffers: the value
// encoding, the text-mode stream and the order of values in each file.
#include "world/map_file_codec.h"

#include <algorithm>
#include <array>

namespace {

// Converts maps and prefabs to and from file bytes in two layers. The value layer turns each
// number into one byte that is never TEXT_EOF_BYTE; the stream layer writes each line feed as a
// carriage return and line feed, and undoes that on reading. Writing a map runs encode_map, then
// text_stream_write; reading runs text_stream_read, then decode_map. Prefabs have only the value
// layer here, so their callers deal with the stream themselves.
constexpr uint8_t LINE_FEED = 10;
constexpr uint8_t CARRIAGE_RETURN = 13;


// This order is the order of the blocks in the file: collision sits between the third and fourth
// upper layers.
std::array<const int32_t*, 7> map_blocks(const MapImage& image) {
    return {image.map.layer1.data(), image.upper[0].data(), image.upper[1].data(),
            image.upper[2].data(),   image.collision.data(), image.upper[3].data(),
            image.upper[4].data()};
}

// Must list the blocks in the same order as the const form, or a saved map would load with its
// layers exchanged.
std::array<int32_t*, 7> map_blocks(MapImage& image) {
    return {image.map.layer1.data(), image.upper[0].data(), image.upper[1].data(),
            image.upper[2].data(),   image.collision.data(), image.upper[3].data(),
            image.upper[4].data()};
}

}  // namespace

uint8_t encode_value(int32_t value) {
    const int32_t v = std::clamp<int32_t>(value, 0, FILE_VALUE_MAX);
    // Values from TEXT_EOF_BYTE on move up by one, so no value is stored as the byte that ends a
    // text stream. decode_value moves them back down.
    return static_cast<uint8_t>(v < TEXT_EOF_BYTE ? v : v + 1);
}

int32_t decode_value(uint8_t byte) {
    return byte <= TEXT_EOF_BYTE - 1 ? byte : byte - 1;
}

int text_stream_write(std::span<const uint8_t> encoded, std::span<uint8_t> disk) {
    size_t at = 0;
    for (uint8_t byte : encoded) {
        const size_t need = byte == LINE_FEED ? 2 : 1;
        // Checked before either byte is written, so a line feed is never left half written; bytes
        // already put in disk stay there on failure.
        if (disk.size() - at < need) return -1;
        if (byte == LINE_FEED) disk[at++] = CARRIAGE_RETURN;
        disk[at++] = byte;
    }
    return static_cast<int>(at);
}

int text_stream_read(std::span<const uint8_t> disk, std::span<uint8_t> encoded) {
    size_t got = 0;
    for (size_t at = 0; at < disk.size() && got < encoded.size(); ++at) {
        uint8_t byte = disk[at];
        if (byte == TEXT_EOF_BYTE) break;
        // Only a pair is joined. Encoded 13, 10 is stored as 13, 13, 10: the first 13 is followed
        // by another 13 and stays, then the pair gives 10 back.
        if (byte == CARRIAGE_RETURN && at + 1 < disk.size() && disk[at + 1] == LINE_FEED) {
            byte = LINE_FEED;
            ++at;
        }
        encoded[got++] = byte;
    }
    return static_cast<int>(got);
}

int encode_map(const MapImage& image, std::span<uint8_t> encoded) {
    const int32_t width = image.map.width;
    const int32_t height = image.map.height;
    if (!map_size_valid(width, height)) return -1;
    const int cells = width * height;
    // Width, height and seven blocks: a 22 x 16 map has 352 cells and takes 2 + 7 * 352 = 2466
    // bytes.
    const size_t values = 2 + 7 * static_cast<size_t>(cells);
    if (encoded.size() < values) return -1;
    size_t at = 0;
    encoded[at++] = encode_value(width);
    encoded[at++] = encode_value(height);
    for (const int32_t* block : map_blocks(image))
        for (int cell = 0; cell < cells; ++cell) encoded[at++] = encode_value(block[cell]);
    return static_cast<int>(at);
}

int decode_map(std::span<const uint8_t> encoded, MapImage& image) {
    if (encoded.size() < 2) return DECODE_TOO_SHORT;
    const int32_t width = decode_value(encoded[0]);
    const int32_t height = decode_value(encoded[1]);
    if (!map_size_valid(width, height)) return DECODE_BAD_SIZE;
    const int cells = width * height;
    // The last check before image is touched, so a refused file leaves the caller's map as it was.
    // Bytes beyond the needed count are ignored.
    if (encoded.size() < 2 + 7 * static_cast<size_t>(cells)) return DECODE_TOO_SHORT;
    image.map.width = width;
    image.map.height = height;
    size_t at = 2;
    for (int32_t* block : map_blocks(image)) {
        for (int cell = 0; cell < cells; ++cell) block[cell] = decode_value(encoded[at++]);
        // Cells beyond the map's size hold nothing; keep them clean.
        std::fill(block + cells, block + MAP_CAPACITY, 0);
    }
    return DECODE_OK;
}

int encode_prefab(const Prefab& words, std::span<uint8_t> encoded) {
    if (encoded.size() < PREFAB_FILE_VALUES) return -1;
    for (int i = 0; i < PREFAB_FILE_VALUES; ++i) encoded[i] = encode_value(words[i]);
    return PREFAB_FILE_VALUES;
}

int decode_prefab(std::span<const uint8_t> encoded, Prefab& words) {
    if (encoded.size() < PREFAB_FILE_VALUES) return DECODE_TOO_SHORT;
    // Words 0 and 1 are tested before any word is stored, so a refused prefab leaves words
    // unchanged.
    if (!prefab_fits_slot(decode_value(encoded[0]), decode_value(encoded[1])))
        return DECODE_BAD_SIZE;
    for (int i = 0; i < PREFAB_FILE_VALUES; ++i) words[i] = decode_value(encoded[i]);
    return DECODE_OK;
}

int read_map_file_bytes(std::span<const uint8_t> disk, MapImage& image) {
    std::array<uint8_t, MAP_FILE_MAX_VALUES> values;  // 4.5 KB on the stack
    const int count = text_stream_read(disk, values);
    // Only the first count bytes were filled; the rest of values is uninitialised and must stay
    // out of the span.
    return decode_map(std::span<const uint8_t>(values.data(), count), image);
}

int write_map_file_bytes(const MapImage& image, std::span<uint8_t> disk) {
    std::array<uint8_t, MAP_FILE_MAX_VALUES> values;  // 4.5 KB on the stack
    const int count = encode_map(image, values);
    // A negative count would turn into an enormous span length below.
    if (count < 0) return -1;
    return text_stream_write(std::span<const uint8_t>(values.data(), count), disk);
}

const char* map_refusal_reason(int decode_result) {
    switch (decode_result) {
    case DECODE_OK: return "";
    // The limits are spelled out as text, so a change to map_size_valid needs one here too.
    case DECODE_BAD_SIZE: return "its size must be at least 22 x 16 and at most 650 cells";
    default: return "the file ends before all of its cells";
    }
}
