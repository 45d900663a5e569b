// The map editor's two pictures over the editor: the whole map scaled down
// with the view outlined (a click moves the view there) and the tile
// palette (a click sets the marker's cell to the tile). Each is shown until
// a click, Esc, its own key again or the abort key.
#pragma once

#include "editor/map_edit.h"

void show_whole_map(MapEditorState& state);
void show_tile_palette(MapEditorState& state);

// What the wait for a click gave.
constexpr int OVERLAY_CLICK = 1;
constexpr int OVERLAY_LEFT = 0;     // Esc, the key again or the abort key
constexpr int OVERLAY_CLOSED = -1;  // the program was asked to end

// Shows the back buffer and waits for a left click (its point in *x, *y)
// or a press of Esc, `key` or the abort key, with presses of its own.
int wait_overlay_click(int key, int* x, int* y);
