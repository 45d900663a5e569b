// The map editor's undo ring.
#include "editor/edit_history.h"

namespace {

MapImage& at(EditHistory& h, long position) {
    return h.ring[static_cast<std::size_t>(position % static_cast<long>(h.ring.size()))];
}

}  // namespace

void edit_history_clear(EditHistory& h) {
    h.oldest = h.cursor = h.newest = 0;
    h.newest_before_record = -1;
    h.oldest_before_record = 0;
}

void edit_history_record(EditHistory& h) {
    h.newest_before_record = h.newest;
    h.oldest_before_record = h.oldest;
    map_image_take(at(h, h.cursor));
    h.cursor++;
    h.newest = h.cursor;
    // The ring keeps EDIT_HISTORY_DEPTH states behind the live one.
    if (h.cursor - h.oldest > EDIT_HISTORY_DEPTH)
        h.oldest = h.cursor - EDIT_HISTORY_DEPTH;
}

void edit_history_drop_if_unchanged(EditHistory& h) {
    // The states after the cursor are still in the ring: a record writes
    // only the slot of the position it leaves.
    if (h.newest_before_record >= 0 && h.cursor > h.oldest && map_image_matches(at(h, h.cursor - 1), world_model)) {
        h.cursor--;
        h.newest = h.newest_before_record;
        h.oldest = h.oldest_before_record;  // its slot was not written over
    }
    h.newest_before_record = -1;
}

int edit_history_undo(EditHistory& h) {
    h.newest_before_record = -1;
    if (h.cursor <= h.oldest)
        return 0;
    map_image_take(at(h, h.cursor));
    h.cursor--;
    map_image_put(at(h, h.cursor));
    return 1;
}

int edit_history_redo(EditHistory& h) {
    h.newest_before_record = -1;
    if (h.cursor >= h.newest)
        return 0;
    map_image_take(at(h, h.cursor));
    h.cursor++;
    map_image_put(at(h, h.cursor));
    return 1;
}

int edit_history_undo_count(const EditHistory& h) {
    return static_cast<int>(h.cursor - h.oldest);
}

int edit_history_redo_count(const EditHistory& h) {
    return static_cast<int>(h.newest - h.cursor);
}
