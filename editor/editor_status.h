// The map editor's status lines, in the free part of the screen between the
// panel's two lower Move groups: the active layer and the hidden ones, the
// marker's cell with the value there and its tile's name, the mark, what the
// last key did and the keys.
#pragma once

#include "editor/map_edit.h"
#include "editor/tile_catalogue.h"

constexpr int EDITOR_STATUS_LINES = 8;
constexpr int EDITOR_STATUS_CHARS = 27;  // 216 pixels of the 8-pixel font
constexpr int EDITOR_STATUS_X = 212;
constexpr int EDITOR_STATUS_Y = 354;
constexpr int EDITOR_STATUS_PITCH = 11;
// The box the lines are drawn on, both corners inclusive.
constexpr int EDITOR_STATUS_X1 = 208, EDITOR_STATUS_Y1 = 350, EDITOR_STATUS_X2 = 432, EDITOR_STATUS_Y2 = 445;

using EditorStatus = char[EDITOR_STATUS_LINES][EDITOR_STATUS_CHARS + 1];

// The lines for the editor as it stands (the program's world and view).
void format_editor_status(const MapEditorState& state, const TileCatalogue& catalogue, EditorStatus& lines);
