// '$'-separated text lists.
#include "ui/text_list.h"

#include <cstring>

namespace {

// Start of item n, or -1 when the list ends before it.
long item_start(const char* list, size_t size, int n) {
    if (n < 0)
        return -1;
    size_t pos = 0;
    for (int k = 0; k < n; k++) {
        while (pos < size && list[pos] != TEXT_LIST_SEPARATOR && list[pos] != '\0')
            pos++;
        // Only a '$' leads on to another item. Stopping at a NUL or at the buffer's end means the
        // list ends before item n.
        if (pos >= size || list[pos] != TEXT_LIST_SEPARATOR)
            return -1;
        pos++;
    }
    // In "a$b$" item 2 starts at 4, on the NUL: reading it gives the empty text, and text_list_set
    // refuses it because no '$' ends it. In a 4-byte buffer with no NUL the result is -1.
    return pos < size ? static_cast<long>(pos) : -1;
}

// Position of the '$' that ends the item starting at s, or -1.
long item_end(const char* list, size_t size, size_t s) {
    size_t pos = s;
    while (pos < size && list[pos] != TEXT_LIST_SEPARATOR && list[pos] != '\0')
        pos++;
    if (pos >= size || list[pos] != TEXT_LIST_SEPARATOR)
        return -1;
    return static_cast<long>(pos);
}

}  // namespace

void text_list_get(const char* list, size_t size, char* out, size_t out_size, int n) {
    if (out == nullptr || out_size == 0)
        return;
    out[0] = '\0';
    if (list == nullptr)
        return;
    long s = item_start(list, size, n);
    if (s < 0)
        return;
    size_t len = 0;
    while (static_cast<size_t>(s) + len < size && list[s + len] != TEXT_LIST_SEPARATOR &&
           list[s + len] != '\0' && len + 1 < out_size) {
        out[len] = list[s + len];
        len++;
    }
    out[len] = '\0';
}

void text_list_set(const char* text, char* list, size_t size, int n) {
    if (text == nullptr || list == nullptr)
        return;
    long s = item_start(list, size, n);
    if (s < 0)
        return;
    long e = item_end(list, size, static_cast<size_t>(s));
    if (e < 0)
        return;

    char saved[TEXT_LIST_TAIL];
    size_t saved_len = size - static_cast<size_t>(e);
    if (saved_len > sizeof saved)
        saved_len = sizeof saved;
    // The tail, from its '$' on, is set aside first, because a longer text would overwrite it
    // before it could move.
    std::memcpy(saved, list + e, saved_len);

    size_t room = size - static_cast<size_t>(s);
    size_t len = std::strlen(text);
    if (len > room)
        len = room;
    std::memcpy(list + s, text, len);

    // Setting item 0 of "ab$cd$" to "xyz" in 8 bytes leaves 5 for the 6-byte tail, so one of its
    // two closing NULs is dropped and the list becomes "xyz$cd$".
    room -= len;
    if (saved_len > room)
        saved_len = room;
    std::memcpy(list + s + len, saved, saved_len);
}

void text_list_blank(char* list, size_t size, int items) {
    if (list == nullptr)
        return;
    size_t blanks = items < 0 ? 0 : static_cast<size_t>(items);
    // Without this limit, size - blanks below would wrap round to a huge length.
    if (blanks > size)
        blanks = size;
    std::memset(list, TEXT_LIST_SEPARATOR, blanks);
    std::memset(list + blanks, 0, size - blanks);
}
