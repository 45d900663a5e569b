// Undo and redo for the map editor: the whole map as it stood before each
// edit, kept in a ring of fixed size while the editor runs.
#pragma once

#include "world/map_image.h"

#include <array>

// Edits that can be taken back; older ones are forgotten.
constexpr int EDIT_HISTORY_DEPTH = 256;

// A timeline of map states: positions `oldest` to `newest`, the live world
// standing at `cursor`. The ring holds the state of every position but the
// cursor's, which is the world itself.
struct EditHistory {
    std::array<MapImage, EDIT_HISTORY_DEPTH + 1> ring;
    long oldest = 0;
    long cursor = 0;
    long newest = 0;
    long newest_before_record = -1;  // -1 once anything but a record came last
    long oldest_before_record = 0;   // what a record that is taken back gives back
};

// Forgets every edit (the editor opens with an empty history).
void edit_history_clear(EditHistory& history);

// Call before an edit changes the world: keeps the world as it is now as
// the state to go back to, and drops whatever could be redone.
void edit_history_record(EditHistory& history);

// Call right after the change a record was made for, when that change may
// not have happened (a load that was refused, a stamp of zeros): when the
// world equals what the record kept, the record is taken back and what
// could be redone before it can be redone again.
void edit_history_drop_if_unchanged(EditHistory& history);

// Puts the world back to before the last edit, or forward again to after
// the next one. Return 1 when they did, 0 when there was nothing to do.
int edit_history_undo(EditHistory& history);
int edit_history_redo(EditHistory& history);

int edit_history_undo_count(const EditHistory& history);
int edit_history_redo_count(const EditHistory& history);
