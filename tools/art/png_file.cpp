// PNG writer: signature, IHDR, one IDAT holding a zlib stream of stored
// deflate blocks, IEND. Every multi-byte number is big-endian except the
// stored blocks' lengths, which deflate writes little-endian.
#include "tools/art/png_file.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int IHDR_SIZE = 13;
constexpr uint8_t PNG_BIT_DEPTH = 8;
constexpr uint8_t PNG_COLOUR_RGBA = 6;
constexpr uint8_t PNG_FILTER_NONE = 0;  // each row starts with its filter byte
constexpr uint8_t ZLIB_CMF = 0x78;      // deflate, 32 KiB window
constexpr uint8_t ZLIB_FLG = 0x01;      // no dictionary; (CMF * 256 + FLG) % 31 == 0
constexpr std::size_t STORED_BLOCK_MAX = 65535;
constexpr uint32_t ADLER_MOD = 65521;

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> CRC_TABLE = make_crc_table();

uint32_t crc_update(uint32_t crc, const uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; i++)
        crc = CRC_TABLE[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t crc32_of(const uint8_t* data, std::size_t size) {
    return crc_update(0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}

uint32_t adler32_of(const uint8_t* data, std::size_t size) {
    uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < size; i++) {
        a = (a + data[i]) % ADLER_MOD;
        b = (b + a) % ADLER_MOD;
    }
    return (b << 16) | a;
}

void put_u32_be(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void put_u16_le(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Length, type, data and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
    put_u32_be(out, static_cast<uint32_t>(data.size()));
    const std::size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32_be(out, crc32_of(out.data() + type_at, 4 + data.size()));
}

// The rows as PNG filters them: a filter byte, then RGBA per pixel.
std::vector<uint8_t> raw_rows(const RgbaPicture& p) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(p.h) * (1 + 4 * static_cast<std::size_t>(p.w)));
    for (int y = 0; y < p.h; y++) {
        raw.push_back(PNG_FILTER_NONE);
        for (int x = 0; x < p.w; x++) {
            const Rgba v = rgba_get(p, x, y);
            raw.insert(raw.end(), {v.r, v.g, v.b, v.a});
        }
    }
    return raw;
}

// A zlib stream of stored blocks: each block a header byte (1 on the last
// block), its length and the length's complement, then the bytes.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {ZLIB_CMF, ZLIB_FLG};
    std::size_t at = 0;
    do {
        const std::size_t n = raw.size() - at < STORED_BLOCK_MAX ? raw.size() - at : STORED_BLOCK_MAX;
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        put_u16_le(z, static_cast<unsigned>(n));
        put_u16_le(z, static_cast<unsigned>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    put_u32_be(z, adler32_of(raw.data(), raw.size()));
    return z;
}

}  // namespace

std::vector<uint8_t> png_encode(const RgbaPicture& p) {
    if (p.w < 1 || p.h < 1 || p.px.size() != static_cast<std::size_t>(p.w) * p.h)
        return {};
    std::vector<uint8_t> out(PNG_SIGNATURE, PNG_SIGNATURE + sizeof PNG_SIGNATURE);
    std::vector<uint8_t> ihdr;
    ihdr.reserve(IHDR_SIZE);
    put_u32_be(ihdr, static_cast<uint32_t>(p.w));
    put_u32_be(ihdr, static_cast<uint32_t>(p.h));
    ihdr.insert(ihdr.end(), {PNG_BIT_DEPTH, PNG_COLOUR_RGBA, 0 /* deflate */, 0 /* adaptive filters */,
                             0 /* no interlace */});
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", zlib_stored(raw_rows(p)));
    put_chunk(out, "IEND", {});
    return out;
}

int png_write(const char* path, const RgbaPicture& p) {
    const std::vector<uint8_t> bytes = png_encode(p);
    if (bytes.empty())
        return -1;
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return -1;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0)
        ok = false;
    return ok ? 0 : -1;
}
