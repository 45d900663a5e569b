// The modal dialog runner: paints a dialog over the frozen game picture and
// waits for presses until a control is clicked or KEY_TILDE is pressed. ui/, the
// dialog toolkit, stands on Allegro alone: what it draws on and with is lent
// to it (ui/dialog_context.h), so the game, the editors and network play
// all run their dialogs through it.
#pragma once

#include "ui/dialog_layout.h"
#include "ui/dialog_session.h"

#include <span>

constexpr int DIALOG_ABORTED = -1;  // the result after a press of KEY_TILDE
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
// context's target holds, with a session of its own: only presses made while
// it runs act in it. Returns the control number of the button, label button
// or picture button that was clicked (Enter presses the first button),
// DIALOG_ABORTED, or DIALOG_CLOSED, which wins over both. A click on a field
// only moves the focus, as Tab does. Each press acts once; between presses
// the dialog waits for input or for a frame to pass, painting again only
// when a key changes a field. The target keeps the last painted dialog.
int run_dialog(DialogLayout layout, std::span<const char> texts, int x1, int y1, int x2, int y2);

// The same in a session the caller has begun and keeps (a panel run again
// and again): presses made between two runs wait for the next, a held press
// of a repeating control repeats across runs, and a press of one of its end
// keys ends the run with DIALOG_KEY.
int run_dialog_in(DialogSession& session, DialogLayout layout, std::span<const char> texts, int x1, int y1,
                  int x2, int y2);
