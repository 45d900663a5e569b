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
    // The value control acted on in the last pass with the button still down
    // when the next pass began: the repeats of a held button are one edit.
    int holding_value_control = 0;
};

// What the editor reads between two passes of its panel, once per pass.
struct EditorKeys {
    int undo = 0;         // Ctrl+Z down
    int redo = 0;         // Ctrl+Y down
    int button_held = 0;  // the left mouse button is still down
};

// Cell under the editor's marker.
int edit_cell();

// The array the active layer names: a tile layer or the collision grid.
std::array<std::int32_t, MAP_CAPACITY>& active_cells(int active_layer);

// Value of the edit cell on the active layer.
std::int32_t current_value(const MapEditorState& state);

// Acts on a panel result that needs no dialog: view buttons, layer
// switches, the active layer, the value buttons and the stamps, recording
// the edits in the session's history. `keys.button_held` is the state sampled as
// this pass began. Returns 1 when it took the result, 0 for every other
// result (Continue, Load, Save, Prefab Edit, aborted) which the caller runs.
int map_editor_act(MapEditorState& state, int result, const EditorKeys& keys);

// Undo on Ctrl+Z, redo on Ctrl+Y, once per press: `previous` holds what
// the last pass saw and is updated. Undo wins when both are down; either
// ends the hold of a value button.
void map_editor_keys_step(MapEditorState& state, const EditorKeys& keys, EditorKeys& previous);
