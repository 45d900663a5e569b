// The numbers of the datafile items the program draws. A player record's
// walk frame is also the item drawn for it. No Allegro needed here.
#pragma once

// Items of global_data by number.
constexpr int ITEM_BUTTON_LOWER = 0;
constexpr int ITEM_BUTTON_RAISE = 1;
constexpr int FRAME_STAND = 2;
constexpr int FRAME_WALK_FIRST = 3;
constexpr int FRAME_WALK_LAST = 6;
constexpr int ITEM_EDITOR_MARKER = 7;
constexpr int ITEM_CONSOLE_BACK = 8;
constexpr int ITEM_OVERLAY_FIRST = 9;
constexpr int ITEM_OVERLAY_LAST = 20;
constexpr int ITEM_TITLE = 21;
// Item 22 is DIALOG_BACKDROP, the picture behind dialogs (ui/dialog_context.h).
constexpr int GLOBAL_ITEM_COUNT = 23;
constexpr int TILESET_ITEM_COUNT = 75;
