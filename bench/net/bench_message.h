// The 100-byte benchmark message: its number in the first eight bytes and a
// pattern derived from it behind, so a wrong, stale or garbled one is seen.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int BENCH_MESSAGE_SIZE = 100;

inline void message_fill(uint8_t* bytes, uint64_t number) {
    std::memcpy(bytes, &number, sizeof number);
    for (int i = sizeof number; i < BENCH_MESSAGE_SIZE; i++)
        bytes[i] = static_cast<uint8_t>(number * 7 + i);
}

// True when the bytes are exactly message `number`.
inline bool message_is(const uint8_t* bytes, int size, uint64_t number) {
    if (size != BENCH_MESSAGE_SIZE)
        return false;
    uint8_t expected[BENCH_MESSAGE_SIZE];
    message_fill(expected, number);
    return std::memcmp(bytes, expected, BENCH_MESSAGE_SIZE) == 0;
}
