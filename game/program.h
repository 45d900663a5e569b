// Program-wide objects made at start-up and shared by every subsystem:
// the back buffer, the two datafiles, the frame flag and the close request.
#pragma once

#include "game/item_numbers.h"

#include <allegro.h>

#include "ui/datafile_picture.h"
#include "ui/dialog_context.h"

#include <atomic>

constexpr int SCREEN_W_PX = 640;
constexpr int SCREEN_H_PX = 480;

extern DATAFILE* tileset_data;   // "PLMdata.dat": item n is tile n
extern DATAFILE* global_data;    // "PLMglobl.dat": items of game/item_numbers.h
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
