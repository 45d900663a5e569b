// Definitions of the program-wide objects, the frame timer callback and the
// context that lends them to the dialog toolkit.
#include "game/program.h"

DATAFILE* tileset_data = nullptr;
DATAFILE* global_data = nullptr;
BITMAP* back_buffer = nullptr;
std::atomic<int> frame_ready{0};
std::atomic<int> close_requested{0};

void frame_timer_tick() {
    frame_ready = 1;
}

const DialogContext GAME_DIALOG_CONTEXT = {&back_buffer, &tileset_data, &global_data,
                                           &close_requested};
