// The editors' prompts: Load Map and Save Map, Load prefab and Save prefab,
// New prefab; and reading what was typed into them.
#pragma once

#include "ui/dialog_form.h"

#include <cstdint>

extern const DialogForm LOAD_MAP_DIALOG;    // "Load" [2], "Cancel" [3]
extern const DialogForm SAVE_MAP_DIALOG;    // "Save" [2], "Cancel" [3]
extern const DialogForm LOAD_PREFAB_DIALOG; // "Load" [2], "Cancel" [3]
extern const DialogForm SAVE_PREFAB_DIALOG; // "Save" [2], "Cancel" [3]
constexpr int FILE_DIALOG_CANCEL = 3;
extern const DialogForm NEW_PREFAB_DIALOG;  // width field 0, height field 1, "Create" [3], "Cancel" [4]
constexpr int NEW_PREFAB_CANCEL = 4;

// Field texts hold at most 36 characters.
constexpr int TYPED_NAME_SIZE = 37;

// Runs a file name prompt; unless it ends with "Cancel" (or the program is
// asked to end), copies field 0 into `name` and returns 1, else returns 0.
int ask_file_name(const DialogForm& form, char (&name)[TYPED_NAME_SIZE]);

// A field's text read as a decimal number: leading blanks skipped, an
// optional sign, digits up to the first other character; no digits give 0.
// Values beyond the 32-bit range stop growing at its ends.
std::int32_t typed_number(const char* text);
