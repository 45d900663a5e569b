// '$'-separated text lists: the one container for short texts (dialog texts,
// entry-field contents, console lines). Both operations work in place and
// never read or write outside the buffer they are given.
#pragma once

#include <cstddef>
#include <type_traits>

constexpr char TEXT_LIST_SEPARATOR = '$';
constexpr unsigned char LABEL_END = 0xAC;  // ends a label text; '~' breaks its lines
constexpr int TEXT_LIST_TAIL = 800;        // bytes carried along behind a replaced item

// A list ends at its buffer's end or at its first NUL byte, whichever comes
// first (items never hold a NUL). `size` is the whole buffer's length.

// Copies item n into out (at most out_size - 1 bytes) and ends it with a NUL.
// An item the list does not hold gives the empty text.
void text_list_get(const char* list, size_t size, char* out, size_t out_size, int n);

// Replaces the text of item n by `text`; later items move by the difference in
// length, carried in a window of TEXT_LIST_TAIL bytes. Writing stops at the
// buffer's end; a list without an item n is left unchanged.
void text_list_set(const char* text, char* list, size_t size, int n);

// Forms for fixed arrays, which know their own sizes.
template <size_t N, size_t M>
void text_list_get(const char (&list)[N], char (&out)[M], int n) {
    text_list_get(list, N, out, M, n);
}
// A list given by a pointer alone ends at its first NUL. Arrays take the
// form above, which knows where they end.
template <typename List, size_t M>
    requires std::is_pointer_v<std::remove_cvref_t<List>>
void text_list_get(List&& list, char (&out)[M], int n) {
    text_list_get(static_cast<const char*>(list), static_cast<size_t>(-1), out, M, n);
}
template <size_t N>
void text_list_set(const char* text, char (&list)[N], int n) {
    text_list_set(text, list, N, n);
}

// Fills the first `items` bytes of the buffer with '$' (a blank list of that
// many items) and the rest with NUL.
void text_list_blank(char* list, size_t size, int items);
