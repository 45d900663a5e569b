// The editors' session: what the map editor and the prefab editor keep
// while they run and from one run to the next. Written on the main thread,
// by the editors alone (the renderer learns of a running editor through
// editor_active, game/frame_state.h).
#pragma once

#include "editor/edit_history.h"
#include "editor/prefab_editor.h"

#include <cstdint>

struct EditorSession {
    // The map editor's view, a scroll position like a player's; kept from
    // one run of the editor to the next, like the players' positions.
    std::int32_t view_x = 0;
    std::int32_t view_y = 0;
    EditHistory history;       // the map editor's undo ring; emptied whenever it opens
    PrefabEditorState prefab;  // the prefab editor's run; set up anew whenever it opens
};

extern EditorSession editor_session;
// The names the editors use for the view.
extern std::int32_t& editor_view_x;
extern std::int32_t& editor_view_y;
