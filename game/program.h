// Program-wide objects made at start-up and shared by every subsystem:
// the back buffer, the two datafiles, the frame flag and the close request.
#pragma once

#include <allegro.h>

#include "ui/datafile_picture.h"
#include "ui/dialog_context.h"

#include <atomic>

constexpr int SCREEN_W_PX = 640;
constexpr int SCREEN_H_PX = 480;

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

extern DATAFILE* tileset_data;   // "PLMdata.dat": item n is tile n
extern DATAFILE* global_data;    // "PLMglobl.dat": the items above
extern BITMAP* back_buffer;      // every frame is drawn here, then copied to the screen
extern std::atomic<int> frame_ready;  // raised by frame_timer_tick on the timer thread
// Raised by the window's close button and by SIGTERM or SIGINT, from
// whatever thread delivers them; the frame loop and open dialogs act on it.
extern std::atomic<int> close_requested;

// Timer callback: raises frame_ready and nothing else.
void frame_timer_tick();

// The dialog toolkit's view of back_buffer, the two datafiles and
// close_requested; put in use before the first dialog runs.
extern const DialogContext GAME_DIALOG_CONTEXT;
