// Text entry into the focused entry field.
#include "ui/text_entry.h"

#include "ui/dialog_input.h"

#include <cstring>

void field_apply_key(char* text, std::size_t size, int key) {
    if (text == nullptr || size == 0)
        return;
    const int scancode = (key >> 8) & 0xFF;
    const unsigned char character = static_cast<unsigned char>(key & 0xFF);
    const std::size_t length = strnlen(text, size - 1);
    text[length] = '\0';

    if (scancode == KEY_BACKSPACE) {
        if (length > 0)
            text[length - 1] = '\0';
        return;
    }
    if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD)
        return;
    // KEY_TILDE aborts the dialog; its press is queued as well and would
    // otherwise leave a '`' in the field the dialog returns.
    if (scancode == KEY_TILDE)
        return;
    // Control characters (Escape, Tab, ...) would enter invisible bytes.
    if (character < 0x20 || character == 0x7F)
        return;
    if (length >= static_cast<std::size_t>(FIELD_MAX_CHARS) || length + 1 >= size)
        return;
    text[length] = static_cast<char>(character);
    text[length + 1] = '\0';
}

void field_key_input(char* text, std::size_t size) {
    const DialogInput& input = dialog_input();
    if (!input.keypressed())
        return;
    field_apply_key(text, size, input.readkey());
}
