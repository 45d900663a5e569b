// Program objects: what start-up makes and every part of the game draws
// with or looks at for the whole run: the back buffer, the two datafiles,
// the frame flag and the close request. game/ is what draws and plays (the
// renderer, the local player and the facing overlay, the console, the
// title, the game's dialogs, the frame's state and pacing, the copies to
// the screen); it stands on world/ and ui/, and knows neither the editors,
// nor network play, nor the program shell above it.
#pragma once

#include "world/item_numbers.h"

#include <allegro.h>

#include "ui/datafile_picture.h"
#include "ui/dialog_context.h"

#include <atomic>

constexpr int SCREEN_W_PX = 640;
constexpr int SCREEN_H_PX = 480;

// Start-up fills the pointers on the main thread and shutdown empties them;
// in between they are only read. The two flags are the threads' meeting
// points (see each).
struct ProgramObjects {
    DATAFILE* tileset_data = nullptr;  // "PLMdata.dat": item n is tile n
    DATAFILE* global_data = nullptr;   // "PLMglobl.dat": items of world/item_numbers.h
    BITMAP* back_buffer = nullptr;     // every frame is drawn here, then copied to the screen
    // Raised by frame_timer_tick on the timer thread, cleared by the main thread.
    std::atomic<int> frame_ready{0};
    // Raised by the window's close button and by SIGTERM or SIGINT, from
    // whatever thread delivers them; the frame loop and open dialogs act on it.
    std::atomic<int> close_requested{0};
};

extern ProgramObjects program;
// The names the rest of the game uses for its parts.
extern DATAFILE*& tileset_data;
extern DATAFILE*& global_data;
extern BITMAP*& back_buffer;
extern std::atomic<int>& frame_ready;
extern std::atomic<int>& close_requested;

// Timer callback: raises frame_ready and wakes whoever waits for it.
void frame_timer_tick();

// The dialog toolkit's view of back_buffer, the two datafiles and
// close_requested; put in use before the first dialog runs.
extern const DialogContext GAME_DIALOG_CONTEXT;
