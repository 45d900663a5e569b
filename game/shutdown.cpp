// Shutdown in the reverse spirit of start-up.
#include "game/shutdown.h"

#include "game/program.h"

void shut_down() {
    unload_datafile(tileset_data);
    tileset_data = nullptr;
    unload_datafile(global_data);
    global_data = nullptr;
    destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    // The network library stops here, before the game library.
    allegro_exit();
}
