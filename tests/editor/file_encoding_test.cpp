// The value encoding, the text-mode byte stream and the order of values in
// map and prefab files, all on memory buffers.
#include "world/map_file_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the map and prefab file format at three levels: single values as bytes, bytes as a
// text-mode stream, and whole maps or prefabs as an ordered run of values. Round trips send
// encoded bytes through to_disk, which leaves room for each byte to become two, and back through
// from_disk before decoding. Where a decoder refuses its input, the target holds marker values
// beforehand, so a partial write would show.
Bytes to_disk(const Bytes& encoded) {
    Bytes disk(2 * encoded.size() + 1);
    const int length = text_stream_write(encoded, disk);
    EXPECT_GE(length, 0);
    // A refused write returns -1, which resize would take as a huge unsigned size, so it becomes
    // an empty result.
    disk.resize(length < 0 ? 0 : length);
    return disk;
}

// `room` caps how many values are read. The default suits the short cases; whole maps and prefabs
// must pass their full file size or they would be cut off at 64.
Bytes from_disk(const Bytes& disk, size_t room = 64) {
    Bytes encoded(room);
    encoded.resize(text_stream_read(disk, encoded));
    return encoded;
}

TEST(ValueEncoding, SkipsByte26) {
    struct Case {
        int32_t value;
        uint8_t byte;
    } cases[] = {{0, 0}, {10, 10}, {13, 13}, {25, 25}, {26, 27}, {27, 28}, {200, 201}, {254, 255}};
    // Values up to 25 are their own byte and those from 26 on move up by one, so 26 becomes 27 and
    // decoding 27 gives 26 again.
    for (const Case& c : cases) {
        EXPECT_EQ(encode_value(c.value), c.byte) << c.value;
        EXPECT_EQ(decode_value(c.byte), c.value) << c.value;
    }
    // No value is ever written as the end-of-file byte.
    for (int v = 0; v <= FILE_VALUE_MAX; ++v) {
        ASSERT_NE(encode_value(v), TEXT_EOF_BYTE) << v;
        ASSERT_EQ(decode_value(encode_value(v)), v) << v;
    }
}

// 254 and 255 both end up as byte 255, which decodes to 254, so 255 itself cannot survive a round
// trip.
TEST(ValueEncoding, ValuesOutsideTheByteAreClamped) {
    EXPECT_EQ(encode_value(-1), 0);
    EXPECT_EQ(encode_value(255), 255);
    EXPECT_EQ(encode_value(1000), 255);
}

TEST(TextStream, WritesLineFeedsAsCarriageReturnLineFeed) {
    struct Case {
        const char* name;
        Bytes encoded;
        Bytes disk;
    } cases[] = {
        {"a 10 takes two bytes", {10}, {13, 10}},
        {"a 13 stays one byte", {13}, {13}},
        {"13 then 10", {13, 10}, {13, 13, 10}},
        {"10 then 13", {10, 13}, {13, 10, 13}},
        {"two 10s", {10, 10}, {13, 10, 13, 10}},
        {"other bytes unchanged", {0, 25, 27, 255}, {0, 25, 27, 255}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_disk(c.encoded), c.disk) << c.name;
        // The reverse must hold too: 13, 10 is written as 13, 13, 10, and the reader has to keep
        // the first 13 and join only the second with the 10.
        EXPECT_EQ(from_disk(c.disk), c.encoded) << c.name;
    }
}

TEST(TextStream, ReadsTheWindowsForm) {
    struct Case {
        const char* name;
        Bytes disk;
        Bytes encoded;
    } cases[] = {
        {"13 10 gives 10", {1, 13, 10, 2}, {1, 10, 2}},
        {"a lone 13 stays", {1, 13, 2}, {1, 13, 2}},
        {"13 at the very end stays", {1, 13}, {1, 13}},
        {"13 13 10 gives 13 10", {13, 13, 10}, {13, 10}},
        {"a lone 10 stays", {1, 10, 2}, {1, 10, 2}},
        {"26 ends the file", {1, 2, 26, 3, 4}, {1, 2}},
        {"26 at the start gives nothing", {26, 1}, {}},
        {"13 before 26 stays 13", {13, 26, 10}, {13}},
    };
    for (const Case& c : cases) EXPECT_EQ(from_disk(c.disk), c.encoded) << c.name;
}

TEST(TextStream, NeverWritesOrReadsBeyondItsBuffers) {
    // Writing: 3 values need 4 disk bytes; 3 bytes of room refuse the lot.
    Bytes disk(3, 0xEE);
    const Bytes encoded = {1, 10, 2};
    EXPECT_EQ(text_stream_write(encoded, std::span<uint8_t>(disk.data(), 3)), -1);
    disk.resize(4, 0xEE);
    EXPECT_EQ(text_stream_write(encoded, std::span<uint8_t>(disk.data(), 4)), 4);
    // Reading stops when the values are full, even inside 13 10.
    Bytes out(5, 0xEE);
    const Bytes source = {1, 13, 10, 2, 3};
    EXPECT_EQ(text_stream_read(source, std::span<uint8_t>(out.data(), 2)), 2);
    // The pair 13 10 filled the second and last place as a single 10, and the bytes past the given
    // span keep their 0xEE.
    EXPECT_EQ(out, (Bytes{1, 10, 0xEE, 0xEE, 0xEE}));
}

// All cells start at zero. The size is stored unchecked, so tests can also build images that the
// encoder must refuse, such as -22 x -16.
MapImage blank_image(int width, int height) {
    MapImage image{};
    image.map.width = width;
    image.map.height = height;
    return image;
}

TEST(MapValues, FileOrderPutsTheCollisionGridBetweenLayers4And5) {
    MapImage image = blank_image(22, 16);
    const int n = 22 * 16;
    // A distinct value at cell 5 of each block shows where each block lands.
    image.map.layer1[5] = 1;
    // upper[k] holds layer k + 2, so upper[2] is layer 4, the last one before the collision grid
    // in the file.
    for (int k = 0; k < 5; ++k) image.upper[k][5] = 2 + k;  // layers 2 to 6: 2 to 6
    image.collision[5] = 9;
    Bytes encoded(MAP_FILE_MAX_VALUES);
    ASSERT_EQ(encode_map(image, encoded), 2 + 7 * n);
    EXPECT_EQ(encoded[0], 22);
    EXPECT_EQ(encoded[1], 16);
    const uint8_t in_file_order[] = {1, 2, 3, 4, 9, 5, 6};
    // Each block is n = 352 values long after the two size values. The collision grid is block 4,
    // so its cell 5 is at 2 + 4 * 352 + 5 = 1415 and must hold 9.
    for (int block = 0; block < 7; ++block)
        EXPECT_EQ(encoded[2 + block * n + 5], in_file_order[block]) << "block " << block;
}

TEST(MapValues, RoundTripOfEverySizeKeepsEveryCell) {
    std::mt19937 random(7);
    for (auto [w, h] : {std::pair{26, 25}, {22, 16}, {40, 16}, {22, 29}}) {
        MapImage image = blank_image(w, h);
        const int n = w * h;
        auto fill = [&](int32_t* cells) {
            // The remainder runs from 0 to 254, the values that come back unchanged; a 255 would
            // return as 254 and fail the comparison.
            for (int i = 0; i < n; ++i) cells[i] = static_cast<int32_t>(random() % 255);
        };
        fill(image.map.layer1.data());
        for (TileLayer& layer : image.upper) fill(layer.data());
        fill(image.collision.data());

        Bytes encoded(MAP_FILE_MAX_VALUES);
        const int count = encode_map(image, encoded);
        ASSERT_EQ(count, 2 + 7 * n);
        Bytes disk = to_disk(Bytes(encoded.begin(), encoded.begin() + count));
        Bytes back = from_disk(disk, MAP_FILE_MAX_VALUES);
        MapImage loaded{};
        ASSERT_EQ(decode_map(back, loaded), DECODE_OK) << w << "x" << h;
        EXPECT_EQ(loaded.map.width, w);
        EXPECT_EQ(loaded.map.height, h);
        // Whole arrays are compared, so the cells past w * h, zero in the source image, must be
        // zero in the loaded one too.
        EXPECT_EQ(loaded.map.layer1, image.map.layer1) << w << "x" << h;
        EXPECT_EQ(loaded.upper, image.upper) << w << "x" << h;
        EXPECT_EQ(loaded.collision, image.collision) << w << "x" << h;
    }
}

TEST(MapValues, SizesOutsideTheLimitsAreNotEncoded) {
    // Width 21 and height 15 fail although 630 and 450 cells would fit; 27 x 25 fails on its 675
    // cells, where 26 x 25 with 650 is accepted.
    for (auto [w, h] : {std::pair{21, 30}, {30, 15}, {27, 25}, {0, 0}, {-22, -16}}) {
        Bytes encoded(MAP_FILE_MAX_VALUES, 0xEE);
        EXPECT_EQ(encode_map(blank_image(w, h), encoded), -1) << w << "x" << h;
        // The untouched first byte shows that the size is checked before anything is written.
        EXPECT_EQ(encoded[0], 0xEE) << w << "x" << h;
    }
}

TEST(MapValues, DecodingRefusesBadSizesAndShortFilesAndLeavesTheImage) {
    struct Case {
        const char* name;
        // These are bytes as stored, not sizes: 27 stands for a width of 26, 28 for 27 and 255 for
        // 254, while 25 is itself.
        uint8_t width_byte, height_byte;
        int values;  // values in the file, the two size values included
        int found;
    } cases[] = {
        {"26 x 25 complete", 27, 25, 2 + 7 * 650, DECODE_OK},
        {"26 x 25 one value short", 27, 25, 2 + 7 * 650 - 1, DECODE_TOO_SHORT},
        {"only the size", 27, 25, 2, DECODE_TOO_SHORT},
        {"only the width", 27, 25, 1, DECODE_TOO_SHORT},
        {"empty", 27, 25, 0, DECODE_TOO_SHORT},
        {"27 x 25 is 675 cells", 28, 25, 2 + 7 * 675, DECODE_BAD_SIZE},
        {"width 21", 21, 30, 2 + 7 * 630, DECODE_BAD_SIZE},
        {"height 15", 31, 15, 2 + 7 * 450, DECODE_BAD_SIZE},
        {"254 x 254", 255, 255, MAP_FILE_MAX_VALUES, DECODE_BAD_SIZE},
    };
    for (const Case& c : cases) {
        // The buffer has at least two bytes so that both size bytes can be set even for the
        // shorter files; the resize below then cuts it to the case's length. The filler 3 is what
        // cell 0 must hold after a successful decode.
        Bytes encoded(std::max(c.values, 2), 3);
        encoded[0] = c.width_byte;
        encoded[1] = c.height_byte;
        encoded.resize(c.values);
        MapImage image = blank_image(30, 20);
        image.map.layer1[0] = 77;
        EXPECT_EQ(decode_map(encoded, image), c.found) << c.name;
        if (c.found != DECODE_OK) {
            EXPECT_EQ(image.map.width, 30) << c.name;
            EXPECT_EQ(image.map.height, 20) << c.name;
            EXPECT_EQ(image.map.layer1[0], 77) << c.name;
        } else {
            EXPECT_EQ(image.map.layer1[0], 3) << c.name;
        }
    }
}

TEST(MapValues, CellsBeyondASmallerMapComeOutZero) {
    Bytes encoded(2 + 7 * 22 * 16, 5);
    encoded[0] = 22;
    encoded[1] = 16;
    MapImage image{};
    // Filling with 9 first proves that decoding clears the unused cells, rather than leaving zeros
    // that were already there.
    image.map.layer1.fill(9);
    image.collision.fill(9);
    ASSERT_EQ(decode_map(encoded, image), DECODE_OK);
    // A 22 x 16 map has 352 cells: index 351 is the last one read from the file and 352 the first
    // one cleared.
    EXPECT_EQ(image.map.layer1[22 * 16 - 1], 5);
    EXPECT_EQ(image.map.layer1[22 * 16], 0);
    EXPECT_EQ(image.collision[MAP_CAPACITY - 1], 0);
}

TEST(PrefabValues, TheWholeSlotRoundTrips) {
    Prefab words{};
    words[0] = 2;
    words[1] = 4;
    // A 2 x 4 prefab needs only 3 * 8 + 2 = 26 words, but the rest of the slot is filled as well,
    // so the comparison fails if the words past the prefab are dropped. The remainder keeps each
    // word within 0 to 254.
    for (int i = 2; i < PREFAB_SLOT_WORDS; ++i) words[i] = (i * 37) % 255;
    Bytes encoded(PREFAB_FILE_VALUES);
    ASSERT_EQ(encode_prefab(words, encoded), PREFAB_FILE_VALUES);
    Bytes back = from_disk(to_disk(encoded), PREFAB_FILE_VALUES);
    Prefab loaded{};
    ASSERT_EQ(decode_prefab(back, loaded), DECODE_OK);
    EXPECT_EQ(loaded, words);
}

TEST(PrefabValues, DecodingRefusesShortFilesAndPrefabsTooBigForASlot) {
    struct Case {
        const char* name;
        uint8_t w, h;
        int values;
        int found;
    } cases[] = {
        {"2 x 4, whole", 2, 4, 1024, DECODE_OK},
        {"2 x 4, one value short", 2, 4, 1023, DECODE_TOO_SHORT},
        {"no values", 2, 4, 0, DECODE_TOO_SHORT},
        {"0 x 0 is an empty prefab", 0, 0, 1024, DECODE_OK},
        {"340 cells fill the slot", 20, 17, 1024, DECODE_OK},     // 3*340 + 2 = 1022
        {"341 cells do not", 31, 11, 1024, DECODE_BAD_SIZE},       // 3*341 + 2 = 1025
        {"254 x 254", 254, 254, 1024, DECODE_BAD_SIZE},
    };
    for (const Case& c : cases) {
        Bytes encoded(std::max(c.values, 2), 1);
        // The table gives real sizes here, so they are encoded first: 31 is stored as 32 and 254
        // as 255.
        encoded[0] = encode_value(c.w);
        encoded[1] = encode_value(c.h);
        encoded.resize(c.values);
        Prefab words{};
        words.fill(42);
        EXPECT_EQ(decode_prefab(encoded, words), c.found) << c.name;
        // Word 5 takes the filler 1 from the file on success, even for the 0 x 0 prefab, because
        // the slot is read whole whatever its size; after a refusal it is still 42.
        EXPECT_EQ(words[5], c.found == DECODE_OK ? 1 : 42) << c.name;
    }
}

}  // namespace
