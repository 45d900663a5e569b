// Text entry: one queued key at a time applied to the focused field's text.
#pragma once

#include <cstddef>

constexpr int FIELD_MAX_CHARS = 36;  // what fits the 300-pixel field at 8 pixels a character

// Applies one key as readkey gives it (scan code << 8 | character) to the
// NUL-terminated text in a buffer of `size` bytes: backspace removes the
// last character, the Enter keys and the abort key KEY_TILDE do nothing, and
// any other key with a printable character appends it while the text is
// shorter than FIELD_MAX_CHARS and the buffer has room. Keys without a
// character, and control characters such as Escape or Tab, append nothing.
void field_apply_key(char* text, std::size_t size, int key);

// Takes at most one key from the dialog input's queue and applies it to text.
void field_key_input(char* text, std::size_t size);
