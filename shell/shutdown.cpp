// Shutdown in the reverse spirit of start-up.
#include "shell/shutdown.h"

#include "game/draw_item.h"
#include "game/present.h"
#include "game/program.h"
#include "net/netlib.h"
#include "netplay/network_timer.h"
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
    network_timer_use(false);
    // Closes every connection and channel and stops every started driver.
    netlib_stop();
    latch_remove();
    allegro_exit();
}
