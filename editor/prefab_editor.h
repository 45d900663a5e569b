// The prefab editor: prefab slot 1 as a grid of tile pictures with the
// controls to change a cell's tile, layer and collision, to make a new
// prefab and to load and save the slot, until "Exit".
#pragma once

#include "editor/prefab_editor_panel.h"
#include "ui/dialog_session.h"
#include "world/world.h"

struct PrefabEditorState {
    Prefab working{};      // copied back into slot 1 after every pass
    int selected_cell = 1;
    PrefabPanelTexts texts{};
    DialogSession panel;   // the panel as one dialog over the run: the tile buttons repeat while held
};

// Sets up a run: the texts, cell 1 selected, slot 1 copied in, the panel's
// presses read from now on.
void prefab_editor_open(PrefabEditorState& state);
// Ends a run: presses go back to whoever read before it opened.
void prefab_editor_close(PrefabEditorState& state);

// One pass: builds the panel, runs it, acts on the result and copies the
// working copy into slot 1. Returns 0 once "Exit" was clicked or the
// program is asked to end.
int prefab_editor_pass(PrefabEditorState& state);

// Acts on a panel result for a panel of n cell controls; the three that
// open prompts (New, Load, Save) run them. Returns 0 for "Exit".
int prefab_editor_act(PrefabEditorState& state, int n, int result);

// Runs the editor on slot 1 until "Exit".
void prefab_editor();

// The two lines under the panel on what a cell with Collision On does in
// the game (editor/player_box.h has the rule).
extern const char* const PREFAB_COLLISION_NOTE[2];
