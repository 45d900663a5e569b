// The map editor's state and the edits its panel and its keys make without
// opening a dialog: view steps, layer switches, the value at the edit cell,
// stamps, fill, the selection with copy and paste, and undo and redo between
// passes. The view and the undo ring are the editors' session
// (editor/editor_session.h).
#pragma once

#include "editor/edit_history.h"
#include "editor/map_clip.h"
#include "editor/marker_cell.h"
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
    // The value last chosen at a cell (raise, lower or the palette): the
    // fill spreads it. `before` is what the cell held before that choice.
    int chosen = 0;  // 1 once a value was chosen
    int chosen_layer = 1;
    int chosen_cell = 0;
    std::int32_t chosen_before = 0;
    std::int32_t chosen_value = 0;
    // The selection: the rectangle from this corner to the marker's cell.
    int selecting = 0;
    int anchor_column = 0;
    int anchor_row = 0;
    MapClip clip;  // the last copy
    // What the last key did, for the status line.
    char notice[48] = "";
};

// Editor keys (scan codes) and what they do (see map_editor_key).
// Actions that need the screen are left to the caller through these.
constexpr int EDITOR_KEY_DONE = 0;
constexpr int EDITOR_SHOW_OVERVIEW = 1;
constexpr int EDITOR_SHOW_PALETTE = 2;

// A key press the editor acts on, with the modifiers (PRESS_MOD_ bits of
// ui/press_latch.h) held as it went down.
struct EditorKeyPress {
    int scancode = 0;
    int mods = 0;
};

// Cell under the editor's marker, as the movement rule gives it (kept
// within the map's cells).
int edit_cell();

// The marker's column and row, and whether they name a cell of the map: a
// marker past an edge edits nothing.
MarkerCell editor_marker();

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

// Acts on one key press. Ctrl+Z undoes, Ctrl+Y redoes; the arrows move the
// marker one cell (the view 32 pixels, as Move (32) does, without skipping
// the cell Move (32) skips where the view crosses 0), with Shift they mark a
// rectangle from the cell where the marker stood; Esc drops the mark; F fills; Ctrl+C copies the marked
// rectangle (or the marker's cell) on every layer and the collision grid,
// Ctrl+Shift+C on the active layer only; Ctrl+V pastes at the marker; P
// makes the copy prefab slot 1. M and T return EDITOR_SHOW_OVERVIEW and
// EDITOR_SHOW_PALETTE for the caller to show; everything else returns
// EDITOR_KEY_DONE. An undo or redo ends the hold of a value button.
int map_editor_key(MapEditorState& state, const EditorKeyPress& press);

// The fill: the region around the marker's cell, on the active layer (or
// the collision grid), takes the chosen value. When the marker stands on the
// cell the value was chosen at, the region is the one that cell held before
// (raise a cell to a new tile, then F spreads it over its old region);
// elsewhere it is the region holding the marker cell's value. One undo step.
// Returns the number of cells changed.
int map_editor_fill(MapEditorState& state);

// The marked rectangle, cut down to the map (width 0 when nothing is
// marked): the marker's cell alone while nothing is marked.
CellRect editor_selection(const MapEditorState& state);

// Copies the selection: every grid, or only the active one. Returns the
// number of cells copied.
int map_editor_copy(MapEditorState& state, int active_only);
// Pastes the copy with its top-left at the marker's cell, as one undo step.
// Returns the cells written (0 past the map's edge or with nothing copied).
int map_editor_paste(MapEditorState& state);
// The copy into prefab slot 1; 0, or -1 when it is empty or too large.
int map_editor_copy_to_prefab(MapEditorState& state);

// Sets the marker's cell on the active layer (or the collision grid) to
// `value` (a click in the palette), as one undo step; the value becomes the
// chosen one. Returns 1 when the cell changed.
int map_editor_set_value(MapEditorState& state, std::int32_t value);
