// The program objects, the frame timer callback and the context that lends
// them to the dialog toolkit.
#include "game/program.h"

ProgramObjects program;
DATAFILE*& tileset_data = program.tileset_data;
DATAFILE*& global_data = program.global_data;
BITMAP*& back_buffer = program.back_buffer;
std::atomic<int>& frame_ready = program.frame_ready;
std::atomic<int>& close_requested = program.close_requested;

void frame_timer_tick() {
    frame_ready = 1;
}

const DialogContext GAME_DIALOG_CONTEXT = {&back_buffer, &tileset_data, &global_data, &close_requested};
