// The map editor: the map drawn from the editor's own view with the marker
// at the screen centre, the status line and the Map Editor panel, one pass
// per frame until "Continue". editor/ stands on game/ (the renderer, the
// frame pacing), world/ and ui/; only the program shell opens it. Its map
// and prefab files (editor/map_files.h) need the world model and a message
// box alone.
#pragma once

#include "editor/map_edit.h"

// Runs the editor until "Continue" (or the program is asked to end).
void map_editor();

// One pass: the undo keys read since the last pass, the picture, one run of
// the panel and its action. Returns 0 once the editor is to close.
// `previous` carries the keys the last pass saw.
int map_editor_pass(MapEditorState& state, EditorKeys& previous);

// The keys and the mouse button as they stand now.
EditorKeys read_editor_keys();

// The status line's text: the map's size.
constexpr int STATUS_LINE_X = 0;
constexpr int STATUS_LINE_Y = 450;
constexpr int STATUS_LINE_COLOUR = 200;  // a raw colour value, not a makecol
void format_status_line(char* out, int size);
