// The context the program lends the dialog toolkit.
#include "ui/dialog_context.h"

namespace {

// Keeps the lent context and the opening hook as two plain pointers. The readers follow the
// context to the program's variables at each call, so a replaced picture is seen without setting
// the context again.
const DialogContext* current = nullptr;
void (*opening_hook)() = nullptr;

template <typename T>
T* read(T* const* variable) {
    // The entry may be missing, and the variable it names may itself hold null.
    return variable != nullptr ? *variable : nullptr;
}

}  // namespace

void set_dialog_context(const DialogContext* context) { current = context; }

BITMAP* dialog_target() { return current != nullptr ? read(current->target) : nullptr; }

const DATAFILE* dialog_tiles() { return current != nullptr ? read(current->tiles) : nullptr; }

const DATAFILE* dialog_pictures() {
    return current != nullptr ? read(current->pictures) : nullptr;
}

int dialog_close_requested() {
    return current != nullptr && current->close_request != nullptr && *current->close_request == 1
               ? 1
               : 0;
}

void set_dialog_opening(void (*opening)()) { opening_hook = opening; }

void dialog_opening() {
    if (opening_hook != nullptr)
        opening_hook();
}
