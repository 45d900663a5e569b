// The Map Editor panel's records and texts.
#include "editor/map_editor_panel.h"

#include <iterator>

namespace {

// Label texts end with LABEL_END (0xAC), written as its own literal so the
// escape cannot run into the following characters.
#define L "\xAC"
constexpr char MAP_PANEL_TEXTS[] =
    "Map Editor$Continue$Load Map$Save Map$"
    "Move (32)$Left$Right$Up$Down$Move (3)$Move (1)$"
    "Layer Toggle" L "$1" L "$2" L "$3" L "$4" L "$5" L "$6" L "$"
    "Active Layer" L "$C" L "$Current Tile$Place prefabs" L "$Prefab Edit$";
#undef L

// Items of the four move captions' buttons.
constexpr int LEFT = 5, RIGHT = 6, UP = 7, DOWN = 8;

constexpr MapPanelLayout PANEL = {
    WIDGET_BUTTON, 1, 10, 30,  // Continue [1]
    WIDGET_BUTTON, 2, 10, 70,  // Load Map [2]
    WIDGET_BUTTON, 3, 10, 110,  // Save Map [3]
    WIDGET_CAPTION, 4, 52, 350,  // Move (32)
    WIDGET_BUTTON, LEFT, 2, 420,  // [4]
    WIDGET_BUTTON, RIGHT, 102, 420,  // [5]
    WIDGET_BUTTON, UP, 52, 390,  // [6]
    WIDGET_BUTTON, DOWN, 52, 450,  // [7]
    WIDGET_CAPTION, 9, 488, 350,  // Move (3)
    WIDGET_BUTTON, LEFT, 438, 420,  // [8]
    WIDGET_BUTTON, RIGHT, 538, 420,  // [9]
    WIDGET_BUTTON, UP, 488, 390,  // [10]
    WIDGET_BUTTON, DOWN, 488, 450,  // [11]
    WIDGET_CAPTION, 10, 488, 2,  // Move (1)
    WIDGET_BUTTON, LEFT, 438, 72,  // [12]
    WIDGET_BUTTON, RIGHT, 538, 72,  // [13]
    WIDGET_BUTTON, UP, 488, 42,  // [14]
    WIDGET_BUTTON, DOWN, 488, 102,  // [15]
    WIDGET_LABEL, 11, 125, 5,  // Layer Toggle
    WIDGET_LABEL_BUTTON, 12, 125, 20,  // [16]
    WIDGET_LABEL_BUTTON, 13, 140, 20,  // [17]
    WIDGET_LABEL_BUTTON, 14, 155, 20,  // [18]
    WIDGET_LABEL_BUTTON, 15, 170, 20,  // [19]
    WIDGET_LABEL_BUTTON, 16, 185, 20,  // [20]
    WIDGET_LABEL_BUTTON, 17, 200, 20,  // [21]
    WIDGET_LABEL, 18, 250, 5,  // Active Layer
    WIDGET_LABEL_BUTTON, 12, 250, 20,  // [22]
    WIDGET_LABEL_BUTTON, 13, 265, 20,  // [23]
    WIDGET_LABEL_BUTTON, 14, 280, 20,  // [24]
    WIDGET_LABEL_BUTTON, 15, 295, 20,  // [25]
    WIDGET_LABEL_BUTTON, 16, 310, 20,  // [26]
    WIDGET_LABEL_BUTTON, 17, 325, 20,  // [27]
    WIDGET_LABEL_BUTTON, 19, 340, 20,  // C [28]
    WIDGET_PICTURE_BUTTON, 2, 0, 10, 240,  // lower [29]
    WIDGET_PICTURE_BUTTON, 2, 1, 74, 240,  // raise [30]
    WIDGET_PICTURE, SOURCE_TILESET, 0, 42, 240,  // the current tile
    WIDGET_CAPTION, MAP_TEXT_CURRENT_TILE, 10, 210,  // Current Tile
    WIDGET_LABEL, 21, 370, 5,  // Place prefabs
    WIDGET_LABEL_BUTTON, 12, 370, 20,  // [31]
    WIDGET_LABEL_BUTTON, 13, 385, 20,  // [32]
    WIDGET_LABEL_BUTTON, 14, 400, 20,  // [33]
    WIDGET_LABEL_BUTTON, 15, 415, 20,  // [34]
    WIDGET_LABEL_BUTTON, 16, 430, 20,  // [35]
    WIDGET_LABEL_BUTTON, 17, 445, 20,  // [36]
    WIDGET_BUTTON, 22, 10, 150,  // Prefab Edit [37]
    LAYOUT_END,
};
static_assert(PANEL[MAP_PANEL_VALUE_WORD - 2] == WIDGET_PICTURE &&
              PANEL[MAP_PANEL_VALUE_WORD - 1] == SOURCE_TILESET);
static_assert(PANEL[MAP_PANEL_WORDS - 1] == LAYOUT_END);

// Controls 4 to 15: left, right, up and down for steps of 32, 3 and 1.
constexpr ViewStep VIEW_STEPS[] = {
    {32, 0}, {-32, 0}, {0, 32}, {0, -32},
    {3, 0},  {-3, 0},  {0, 3},  {0, -3},
    {1, 0},  {-1, 0},  {0, 1},  {0, -1},
};
static_assert(std::size(VIEW_STEPS) == MAP_MOVE_LAST - MAP_MOVE_FIRST + 1);

}  // namespace

std::span<const char> map_panel_texts() {
    return MAP_PANEL_TEXTS;
}

MapPanelLayout map_panel_layout(int value) {
    MapPanelLayout layout = PANEL;
    layout[MAP_PANEL_VALUE_WORD] = value;
    return layout;
}

ViewStep map_panel_view_step(int control) {
    if (control < MAP_MOVE_FIRST || control > MAP_MOVE_LAST)
        return {0, 0};
    return VIEW_STEPS[control - MAP_MOVE_FIRST];
}
