// The map editor: the map drawn from the editor's own view with the marker
// at the screen centre, the status line and the Map Editor panel, one pass
// per frame until "Continue". editor/ stands on game/ (the renderer, the
// frame pacing), world/ and ui/; only the program shell opens it. Its map
// and prefab files (editor/map_files.h) need the world model and a message
// box alone.
#pragma once

#include "editor/map_edit.h"
#include "ui/dialog_session.h"

#include <array>

// Runs the editor until "Continue" (or the program is asked to end).
void map_editor();

// The panel as one dialog over the editor's whole run: the view and value
// buttons repeat while held, and a press of a key of MAP_EDITOR_KEYS ends a
// run of the panel so that the pass acts on it at once; the arrows, listed
// first, repeat while held. Begins the editor's run: the map as it stands is
// the one Load Map does not ask about.
constexpr int MAP_EDITOR_REPEATING_KEYS = 4;
extern const std::array<int, 13> MAP_EDITOR_KEYS;  // what map_editor_key acts on
void map_editor_panel_begin(DialogSession& panel);

// One pass: the picture, one run of the panel, its action, then the key
// presses of MAP_EDITOR_KEYS made since the last pass, oldest first (the
// whole map and the palette shown at once, each until a click or Esc).
// Returns 0 once the editor is to close.
int map_editor_pass(MapEditorState& state, DialogSession& panel);

// The status line's text: the map's size.
constexpr int STATUS_LINE_X = 0;
constexpr int STATUS_LINE_Y = 450;
constexpr int STATUS_LINE_COLOUR = 200;  // a raw colour value, not a makecol
void format_status_line(char* out, int size);

// The questions asked before a file is written over or a changed map is
// left: message_box with "Yes" and "No"; 1 for "Yes".
int confirm_overwrite(const char* name);
int confirm_discard_changes();
// 1 when the map differs from the one last loaded, saved or opened.
int map_has_unsaved_changes();
