// The Prefab Editor panel: built afresh before every pass from the prefab
// being edited, one picture button per cell followed by the fixed controls.
#pragma once

#include "world/world.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int PREFAB_LAYOUT_WORDS = 1024;
// The panel's layout, rewritten by build_prefab_layout.
extern std::array<std::int32_t, PREFAB_LAYOUT_WORDS> prefab_layout;

// The panel's frame on the screen.
constexpr int PREFAB_PANEL_X1 = 50;
constexpr int PREFAB_PANEL_Y1 = 50;
constexpr int PREFAB_PANEL_X2 = 590;
constexpr int PREFAB_PANEL_Y2 = 430;

// Cell (c, r), from 0, sits at (10 + 34 c, 20 + 34 r) from the panel's corner.
constexpr int PREFAB_CELL_PITCH = 34;
constexpr int PREFAB_CELL_X0 = 10;
constexpr int PREFAB_CELL_Y0 = 20;

// The panel shows the cells of prefabs up to 12 columns, 9 rows and 36
// cells: wider or taller ones would cover the fixed controls (Exit among
// them) and more cells would number controls beyond what run_dialog returns.
constexpr int PREFAB_PANEL_MAX_COLUMNS = 12;
constexpr int PREFAB_PANEL_MAX_ROWS = 9;
constexpr int PREFAB_PANEL_MAX_CELLS = 36;

// Controls after the n cell controls: cell k is control k, then these,
// each added to n.
constexpr int PREFAB_EXIT = 1;
constexpr int PREFAB_TILE_LOWER = 2;
constexpr int PREFAB_TILE_RAISE = 3;
constexpr int PREFAB_TOGGLE_COLLISION = 4;
constexpr int PREFAB_NEW = 5;
constexpr int PREFAB_LOAD = 6;
constexpr int PREFAB_SAVE = 7;
constexpr int PREFAB_LAYER_FIRST = 8;  // layer codes 1 to 6: n + 8 to n + 13
constexpr int PREFAB_LAYER_LAST = 13;

// Text items.
constexpr int PREFAB_TEXT_ON = 3;
constexpr int PREFAB_TEXT_OFF = 4;
constexpr int PREFAB_TEXT_CURRENTLY = 9;
constexpr int PREFAB_TEXT_DIGIT_FIRST = 10;  // "1" to "6": items 10 to 15

// Whether a w x h prefab's cells can be shown and edited on the panel.
bool prefab_fits_panel(std::int32_t width, std::int32_t height);

// The cells the panel shows for this prefab: w x h when it fits the panel,
// else 0 (its fixed controls alone, so Exit, New and Load keep working).
int prefab_panel_cells(const Prefab& prefab);

// Word offsets of cell k (1-based) of a prefab with n cells.
constexpr int prefab_layer_word(int k) { return 2 + 2 * (k - 1); }
constexpr int prefab_tile_word(int k) { return 3 + 2 * (k - 1); }
constexpr int prefab_collision_word(int n, int k) { return 2 + 2 * n + (k - 1); }

// The panel of prefab `prefab` with cell `selected` (1-based) marked, into
// `layout`. Returns n, the number of cell controls (prefab_panel_cells). A
// selection that names no shown cell gets no marker and reads as an empty
// cell: collision "Off", no layer digit.
int build_prefab_panel(const Prefab& prefab, int selected,
                       std::array<std::int32_t, PREFAB_LAYOUT_WORDS>& layout);

// build_prefab_panel of slot number `slot` (1 to 6; any other number names
// slot 1) into prefab_layout.
int build_prefab_layout(int slot, int selected);

// The panel's texts: a buffer whose first 100 bytes are '$', items 0 to 15
// set by prefab_panel_texts_init.
constexpr int PREFAB_TEXTS_SIZE = 512;
using PrefabPanelTexts = std::array<char, PREFAB_TEXTS_SIZE>;
void prefab_panel_texts_init(PrefabPanelTexts& texts);
