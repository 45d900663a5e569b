// The modal dialog runner: paints a dialog over the frozen game picture pass
// after pass until a control is clicked or KEY_TILDE is held. ui/, the
// dialog toolkit, stands on Allegro alone: what it draws on and with is lent
// to it (ui/dialog_context.h), so the game, the editors and network play
// all run their dialogs through it.
#pragma once

#include "ui/dialog_layout.h"

#include <span>

constexpr int DIALOG_ABORTED = -1;  // the result while key[KEY_TILDE] is down
// The result once the program is asked to end (the window's close button, a
// termination signal). Every caller backs out as from its "Cancel": the
// player did not confirm anything.
constexpr int DIALOG_CLOSED = -2;
constexpr int DIALOG_ENTRY_LIST_SIZE = 1024;

// The entry fields' texts: the k-th field of a dialog edits item k. Refilled
// with 1024 '$' when a dialog opens; the texts stay after it returns until
// the next dialog opens. Read field k with
// text_list_get(dialog_entry_list, buffer, k).
extern char dialog_entry_list[DIALOG_ENTRY_LIST_SIZE];

// Runs the dialog of `layout` and `texts` (item 0 the title) in the frame
// (x1, y1)-(x2, y2), both corners inclusive, over the picture the dialog
// context's target holds. Returns the control number of the button, label button or picture
// button that was clicked, DIALOG_ABORTED, or DIALOG_CLOSED, which wins over
// both. A click on a field only moves the focus. The target keeps the last
// painted dialog.
int run_dialog(DialogLayout layout, std::span<const char> texts, int x1, int y1, int x2, int y2);
