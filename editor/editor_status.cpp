// Writing the status lines.
#include "editor/editor_status.h"

#include "editor/editor_session.h"

#include <cstdio>

namespace {

// Builds the map editor's status lines anew from the editor's state, the marker's cell and the
// layers' visibility. put writes one line and cuts it at the line's size, which sizeof can tell
// because the lines come in as a reference to an array. format_editor_status blanks the lines
// first, then fills those that apply.
template <typename... Args>
void put(EditorStatus& lines, int line, const char* format, Args... args) {
    std::snprintf(lines[line], sizeof lines[line], format, args...);
}

}  // namespace

void format_editor_status(const MapEditorState& state, const TileCatalogue& catalogue, EditorStatus& lines) {
    for (auto& line : lines)
        line[0] = '\0';
    // Two characters per hidden layer, at most 12 for six layers; the last blank becomes the end
    // of the text, so layers 2 and 5 give "2 5".
    char hidden[16] = "";
    int n = 0;
    for (int k = 0; k < LAYER_COUNT; k++)
        if (layer_visible[k] != 1) {
            hidden[n++] = static_cast<char>('1' + k);
            hidden[n++] = ' ';
        }
    if (n > 0)
        hidden[n - 1] = '\0';
    if (state.active_layer == ACTIVE_COLLISION)
        put(lines, 0, "Layer C  hidden: %s", n > 0 ? hidden : "none");
    else
        put(lines, 0, "Layer %d  hidden: %s", state.active_layer, n > 0 ? hidden : "none");

    const MarkerCell m = editor_marker();
    if (m.on_map == 0) {
        put(lines, 1, "Cell %d,%d: off the map", m.column, m.row);
    } else {
        // The cell is read only in this branch, once the marker is known to be on the map.
        const int value = static_cast<int>(current_value(state));
        put(lines, 1, "Cell %d,%d: %s %d", m.column, m.row,
            state.active_layer == ACTIVE_COLLISION ? "blocked" : "tile", value);
        if (state.active_layer != ACTIVE_COLLISION)
            put(lines, 2, "%.27s", tile_name(catalogue, value));
        else
            put(lines, 2, "%s", value != 0 ? "the player stops here" : "free");
    }
    const CellRect mark = editor_selection(state);
    if (state.selecting == 1)
        put(lines, 3, "Mark %d x %d at %d,%d", mark.width, mark.height, mark.column, mark.row);
    else if (state.clip.width > 0)
        put(lines, 3, "Copy %d x %d", state.clip.width, state.clip.height);
    put(lines, 4, "%.27s", state.notice);
    put(lines, 5, "F fill  T tiles  M map");
    put(lines, 6, "Shift+arrows mark  P prefab");
    put(lines, 7, "^C ^V copy paste ^Z ^Y");
}
