// The map editor's state and the edits its panel makes without opening a
// dialog: view steps, layer switches, the value at the edit cell, stamps,
// and undo and redo between passes. The view and the undo ring are the
// editors' session (editor/editor_session.h).
#pragma once

#include "editor/edit_history.h"
#include "world/world.h"

#include <array>

#include <cstdint>

constexpr int TILE_MAX = 74;       // values stay within 0 to 74 on every layer
constexpr int ACTIVE_COLLISION = 0;  // active_layer for the collision grid

// One run of the map editor.
struct MapEditorState {
    int active_layer = 1;  // 1 to 6, or ACTIVE_COLLISION
    // The value control whose press the last value step came from: the
    // repeats of a held press are one edit with it.
    int holding_value_control = 0;
};

// A key press the editor acts on, with the modifiers (PRESS_MOD_ bits of
// ui/press_latch.h) held as it went down.
struct EditorKeyPress {
    int scancode = 0;
    int mods = 0;
};

// Cell under the editor's marker.
int edit_cell();

// The array the active layer names: a tile layer or the collision grid.
std::array<std::int32_t, MAP_CAPACITY>& active_cells(int active_layer);

// Value of the edit cell on the active layer.
std::int32_t current_value(const MapEditorState& state);

// Acts on a panel result that needs no dialog: view buttons, layer
// switches, the active layer, the value buttons and the stamps, recording
// the edits in the session's history. `repeated` is 1 when the result repeats
// a held press (the panel's session says so): a value step then joins the
// edit its press began. Returns 1 when it took the result, 0 for every other
// result (Continue, Load, Save, Prefab Edit, aborted) which the caller runs.
int map_editor_act(MapEditorState& state, int result, int repeated = 0);

// Acts on one key press: Ctrl+Z undoes, Ctrl+Y redoes, anything else does
// nothing. An undo or redo ends the hold of a value button.
void map_editor_key(MapEditorState& state, const EditorKeyPress& press);
