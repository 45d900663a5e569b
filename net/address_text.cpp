// Bounded copying of address texts.
#include "net/internal/core.h"

#include <cstring>

// Copies at most NET_ADDRESS_SIZE - 1 bytes and always terminates dest; null gives an empty text.
void netlib_copy_address(char* dest, const char* src) {
    if (!src) {
        dest[0] = '\0';
        return;
    }
    size_t n = strnlen(src, NET_ADDRESS_SIZE - 1);
    memcpy(dest, src, n);
    dest[n] = '\0';
}
