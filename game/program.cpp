// The program objects, the frame timer callback and the context that lends
// them to the dialog toolkit.
#include "game/program.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

ProgramObjects program;
DATAFILE*& tileset_data = program.tileset_data;
DATAFILE*& global_data = program.global_data;
BITMAP*& back_buffer = program.back_buffer;
std::atomic<int>& frame_ready = program.frame_ready;
std::atomic<int>& close_requested = program.close_requested;

static_assert(sizeof(std::atomic<int>) == sizeof(int));

void frame_timer_tick() {
    frame_ready = 1;
    // Wakes wait_for_frame at once instead of its polling for the flag.
    syscall(SYS_futex, reinterpret_cast<int*>(&frame_ready), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

const DialogContext GAME_DIALOG_CONTEXT = {&back_buffer, &tileset_data, &global_data, &close_requested};
