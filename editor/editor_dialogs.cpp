// Layouts, texts and frames of the editors' prompts.
#include "editor/editor_dialogs.h"

#include "ui/dialog_runner.h"
#include "ui/text_list.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

// Keeps the editors' prompts as constant tables and reads back what was typed into them. Each
// DialogForm pairs a layout with a string whose texts are split at "$": text 0 is the title, and
// the numbers in the layout pick the label and button texts by their place in that string. Text
// order, layout numbers and the cancel constants must therefore change together. ask_file_name
// runs such a form and fetches its field; typed_number turns a typed text into a bounded number.
#define L "\xAC"
constexpr char LOAD_MAP_TEXTS[] = "Load Map$Please enter filename:" L "$Load$Cancel$";
constexpr char SAVE_MAP_TEXTS[] = "Save Map$Please enter filename:" L "$Save$Cancel$";
constexpr char LOAD_PREFAB_TEXTS[] = "Load prefab$Enter filename:" L "$Load$Cancel$";
constexpr char SAVE_PREFAB_TEXTS[] = "Save prefab$Enter filename:" L "$Save$Cancel$";
constexpr char NEW_PREFAB_TEXTS[] = "New prefab$Enter Width:" L "$Enter Height:" L "$Create$Cancel$";
#undef L

// A file name prompt: its label and field at `x`, "Load" or "Save" and
// "Cancel" below. The map prompts sit at 5, the prefab prompts at 10.
constexpr std::array<std::int32_t, 16> file_prompt_layout(std::int32_t x) {
    return {
        WIDGET_LABEL,  1, x,   20,  //
        WIDGET_FIELD,  x, 40,       //
        WIDGET_BUTTON, 2, 10,  70,  //
        WIDGET_BUTTON, 3, 130, 70,  //
        LAYOUT_END,
    };
}
constexpr auto MAP_FILE_LAYOUT = file_prompt_layout(5);
constexpr auto PREFAB_FILE_LAYOUT = file_prompt_layout(10);

// Fields take no text number, so the second label is text 2 and the buttons move on to 3 and 4.
constexpr std::int32_t NEW_PREFAB_LAYOUT[] = {
    WIDGET_LABEL,  1, 10,  20,   //
    WIDGET_FIELD,  10, 40,       //
    WIDGET_LABEL,  2, 10,  60,   //
    WIDGET_FIELD,  10, 80,       //
    WIDGET_BUTTON, 3, 10,  110,  //
    WIDGET_BUTTON, 4, 130, 110,  //
    LAYOUT_END,
};

}  // namespace

constinit const DialogForm LOAD_MAP_DIALOG = {MAP_FILE_LAYOUT, LOAD_MAP_TEXTS, 100, 100, 450, 225};
constinit const DialogForm SAVE_MAP_DIALOG = {MAP_FILE_LAYOUT, SAVE_MAP_TEXTS, 100, 100, 450, 225};
constinit const DialogForm LOAD_PREFAB_DIALOG = {PREFAB_FILE_LAYOUT, LOAD_PREFAB_TEXTS, 100, 100, 450, 225};
constinit const DialogForm SAVE_PREFAB_DIALOG = {PREFAB_FILE_LAYOUT, SAVE_PREFAB_TEXTS, 100, 100, 450, 225};
// Its buttons sit at 110 instead of 70, so the form is 40 taller: 265 against 225.
constinit const DialogForm NEW_PREFAB_DIALOG = {NEW_PREFAB_LAYOUT, NEW_PREFAB_TEXTS, 100, 100, 450, 265};

int ask_file_name(const DialogForm& form, char (&name)[TYPED_NAME_SIZE]) {
    const int result = run_dialog_form(form);
    // Holds for the file forms only: in the New prefab form 3 is "Create", which would be taken
    // for a cancel here. `name` is left unwritten on this path.
    if (result == FILE_DIALOG_CANCEL || result == DIALOG_CLOSED)
        return 0;
    text_list_get(dialog_entry_list, name, 0);
    return 1;
}

std::int32_t typed_number(const char* text) {
    while (*text == ' ' || *text == '\t')
        text++;
    int sign = 1;
    if (*text == '+' || *text == '-')
        sign = *text++ == '-' ? -1 : 1;
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        // Pinned one above the maximum, 2147483648, so a long run of digits can't overflow the
        // 64-bit value and a minus sign still reaches the lowest number: "-99999999999" gives
        // -2147483648, while "99999999999" is cut to 2147483647 below.
        if (value > std::numeric_limits<std::int32_t>::max())
            value = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    }
    value *= sign;
    if (value > std::numeric_limits<std::int32_t>::max())
        value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}
