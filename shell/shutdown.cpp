// Shutdown in the reverse spirit of start-up.
#include "shell/shutdown.h"

#include "game/draw_item.h"
#include "game/present.h"
#include "game/program.h"
#include "net/netlib.h"
#include "shell/program_tick.h"
#include "ui/pointer_step.h"
#include "ui/press_latch.h"

void shut_down() {
    release_items(tileset_data);
    release_items(global_data);
    unload_datafile(tileset_data);
    tileset_data = nullptr;
    unload_datafile(global_data);
    global_data = nullptr;
    stop_presenting();
    destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    // No tick may run on the timer thread once the library has stopped.
    pointer_step_use(false);
    remove_int(program_tick);
    // Closes every connection and channel and stops every started driver.
    netlib_stop();
    latch_remove();
    allegro_exit();
}
