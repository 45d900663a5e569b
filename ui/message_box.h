// The message box: a titled notice with a boxed label text and one or two
// buttons, run as a dialog in the frame (100, 100)-(400, 300).
#pragma once

#include "ui/dialog_layout.h"

#include <array>
#include <cstdint>

constexpr int MESSAGE_OK = 0;         // "OK"
constexpr int MESSAGE_YES_NO = 1;     // "Yes", "No"
constexpr int MESSAGE_OK_CANCEL = 2;  // "OK", "Cancel"

constexpr int MESSAGE_LAYOUT_WORDS = 13;
constexpr int MESSAGE_TEXTS_SIZE = 10240;
constexpr int MESSAGE_TEXTS_ITEMS = 1024;
constexpr int MESSAGE_X1 = 100;
constexpr int MESSAGE_Y1 = 100;
constexpr int MESSAGE_X2 = 400;
constexpr int MESSAGE_Y2 = 300;

// A message box's layout and texts: item 0 the title, 1 the message (a label
// text: '~' breaks lines, LABEL_END ends it), 2 and 3 the button captions.
struct MessageBoxDialog {
    std::array<std::int32_t, MESSAGE_LAYOUT_WORDS> layout;
    char texts[MESSAGE_TEXTS_SIZE];
};

// Builds the dialog for a button set; a set other than the three builds the
// MESSAGE_OK one.
void message_box_build(MessageBoxDialog& box, const char* title, const char* text, int buttons);

// Shows the message box until one of its buttons is clicked, KEY_TILDE is
// held or the program is asked to end. Returns what run_dialog returned: the
// button's control number (1 for the first button, 2 for the second),
// DIALOG_ABORTED or DIALOG_CLOSED.
int message_box(const char* title, const char* text, int buttons);
