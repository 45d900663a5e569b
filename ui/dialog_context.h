// What the dialog toolkit draws on and with, lent by the program that runs
// dialogs: the picture dialogs paint over, the two picture sources and the
// program's close request. The record names the program's own variables, so
// the toolkit always sees their current values.
#pragma once

#include <allegro.h>

#include <atomic>

constexpr int DIALOG_BACKDROP = 22;  // item of the pictures source behind every dialog

struct DialogContext {
    BITMAP* const* target;                  // the picture dialogs paint over and present
    DATAFILE* const* tiles;                 // pictures of SOURCE_TILESET
    DATAFILE* const* pictures;              // every other source; DIALOG_BACKDROP among them
    const std::atomic<int>* close_request;  // 1 once the program is asked to end
};

// Puts a context in use; null takes it away. The record and the variables it
// names must outlive their use. A missing record or entry reads as null (0
// for the close request): nothing is drawn, and dialogs are never closed by
// the program.
void set_dialog_context(const DialogContext* context);

BITMAP* dialog_target();
const DATAFILE* dialog_tiles();
const DATAFILE* dialog_pictures();
int dialog_close_requested();  // 1 when the close request is exactly 1

// Called as every dialog run begins, before it reads the target: a program
// that left a picture out (nothing had changed) puts it back for the dialog
// to paint over. Null for none.
void set_dialog_opening(void (*opening)());
void dialog_opening();  // calls it, when set
