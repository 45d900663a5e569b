// Definitions of the program-wide objects, the frame timer callback and the
// checked datafile lookup.
#include "game/program.h"

DATAFILE* tileset_data = nullptr;
DATAFILE* global_data = nullptr;
BITMAP* back_buffer = nullptr;
std::atomic<int> frame_ready{0};
std::atomic<int> close_requested{0};

void frame_timer_tick() {
    frame_ready = 1;
}

BITMAP* datafile_bitmap(const DATAFILE* data, int index) {
    if (data == nullptr || index < 0)
        return nullptr;
    for (int i = 0; i <= index; i++) {
        if (data[i].type == DAT_END)
            return nullptr;
    }
    if (data[index].type != DAT_BITMAP)
        return nullptr;
    return static_cast<BITMAP*>(data[index].dat);
}
