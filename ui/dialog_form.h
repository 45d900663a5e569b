// A dialog as one value: its layout, its texts and its frame.
#pragma once

#include "ui/dialog_layout.h"

#include <span>

// Everything run_dialog needs for one dialog.
struct DialogForm {
    DialogLayout layout;
    std::span<const char> texts;  // item 0 the title
    int x1, y1, x2, y2;           // the frame's corners, inclusive
};

// run_dialog with the form's layout, texts and frame.
int run_dialog_form(const DialogForm& form);
