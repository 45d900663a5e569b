// The Map Editor panel: its 45 records spread over the whole screen, its
// texts, its control numbers and what the view buttons move.
#pragma once

#include "ui/dialog_layout.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int MAP_PANEL_RECORDS = 45;
constexpr int MAP_PANEL_CONTROLS = 37;
constexpr int MAP_PANEL_WORDS = 184;  // the records and LAYOUT_END

// The panel runs in this small frame; its records use screen positions.
constexpr int MAP_PANEL_X1 = 0;
constexpr int MAP_PANEL_Y1 = 0;
constexpr int MAP_PANEL_X2 = 100;
constexpr int MAP_PANEL_Y2 = 15;

// Control numbers.
constexpr int MAP_CONTINUE = 1;
constexpr int MAP_LOAD = 2;
constexpr int MAP_SAVE = 3;
constexpr int MAP_MOVE_FIRST = 4;   // twelve view buttons, 4 to 15
constexpr int MAP_MOVE_LAST = 15;
constexpr int MAP_TOGGLE_FIRST = 16;  // layer 1 to 6 shown or hidden, 16 to 21
constexpr int MAP_ACTIVE_FIRST = 22;  // active layer 1 to 6, 22 to 27
constexpr int MAP_ACTIVE_COLLISION = 28;
constexpr int MAP_VALUE_LOWER = 29;
constexpr int MAP_VALUE_RAISE = 30;
constexpr int MAP_STAMP_FIRST = 31;  // prefab slot 1 to 6, 31 to 36
constexpr int MAP_PREFAB_EDIT = 37;

// Text items shown by the records.
constexpr int MAP_TEXT_CURRENT_TILE = 20;

using MapPanelLayout = std::array<std::int32_t, MAP_PANEL_WORDS>;

// The panel's texts: item 0 "Map Editor" to item 22 "Prefab Edit".
std::span<const char> map_panel_texts();

// The panel with its picture record showing tile `value`: the one word the
// editor rewrites before every run.
MapPanelLayout map_panel_layout(int value);

// Word of the layout that holds the current tile's picture object.
constexpr int MAP_PANEL_VALUE_WORD = 144;

// How a view button moves the view, in pixels; both 0 for any other control.
struct ViewStep {
    int dx;
    int dy;
};
ViewStep map_panel_view_step(int control);
