// Start-up steps in order; every result is checked so that a missing display
// or file ends with a message and exit code 1, never a crash.
#include "shell/startup.h"

#include "editor/tile_catalogue.h"
#include "game/draw_item.h"
#include "game/present.h"
#include "game/program.h"
#include "net/netlib.h"
#include "netplay/network_timer.h"
#include "os/stop_signals.h"
#include "shell/display_hint.h"
#include "shell/network_settings.h"
#include "shell/player_folder.h"
#include "ui/press_latch.h"
#include "world/movement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Shows a start-up failure and leaves the game library; the caller returns 1.
int fail(const char* message) {
    allegro_message("%s\n", message);
    allegro_exit();
    return 1;
}

struct DisplayAttempt {
    int depth;
    int driver;
    const char* failure;
};

constexpr DisplayAttempt DISPLAY_ATTEMPTS[] = {
    {15, GFX_AUTODETECT_WINDOWED, "Windowed 15-bit mode failed"},
    {16, GFX_AUTODETECT_WINDOWED, "Windowed 16-bit mode failed"},
    {15, GFX_AUTODETECT_FULLSCREEN, "Full-screen 15-bit mode failed"},
    {16, GFX_AUTODETECT_FULLSCREEN, "Full-screen 16-bit mode failed"},
};

// The window's close button and SIGTERM or SIGINT end the game through
// the normal shutdown (Allegro's own signal handler can hang in its exit).
// They only raise the flag: open dialogs and the frame loop act on it.
void close_button_pressed() {
    close_requested = 1;
    latch_wake();  // a dialog waiting for input looks at once
}

// After a failure that a missing display explains.
int fail_without_display(const char* message) {
    if (message != nullptr)
        allegro_message("%s\n", message);
    allegro_exit();
    std::fprintf(stderr, "%s\n", no_display_hint(std::getenv("DISPLAY")).c_str());
    return 1;
}

void set_transparent_text() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);
#pragma GCC diagnostic pop
}

}  // namespace

int set_display_mode() {
    for (const DisplayAttempt& attempt : DISPLAY_ATTEMPTS) {
        set_color_depth(attempt.depth);
        if (set_gfx_mode(attempt.driver, SCREEN_W_PX, SCREEN_H_PX, 0, 0) >= 0)
            return 0;
        allegro_message("%s\n", attempt.failure);
    }
    return 1;
}

int find_working_place(GamePaths* paths) {
    std::string message;
    if (find_game_paths(program_directory(), PLM_GAMEDATA_FROM_GAMES, std::getenv("XDG_DATA_HOME"),
                        std::getenv("HOME"), paths, &message) != 0) {
        std::fprintf(stderr, "pelmira: %s\n", message.c_str());
        return 1;
    }
    if (!paths->installed)
        return 0;
    std::string notes;
    const std::string maps_dir = paths->data_dir + "/" + SHIPPED_MAPS_FOLDER;
    const int entered = enter_player_folder(paths->player_dir, maps_dir, &notes, &message);
    if (!notes.empty())
        std::fprintf(stderr, "pelmira: %s", notes.c_str());
    if (entered != 0) {
        std::fprintf(stderr, "pelmira: %s\n", message.c_str());
        return 1;
    }
    return 0;
}

int start_up(const GamePaths& paths) {
    // Without any system driver (no X display) every later call would crash.
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
        return fail_without_display("Error initialising Allegro!");
    if (install_timer() != 0)
        return fail("Error installing timer!");
    if (install_keyboard() != 0)
        return fail("Error installing keyboard driver!");
    if (install_mouse() == -1)
        return fail("Error installing mouse driver!");
    // From here on every press is latched as it happens.
    latch_install();
    if (netlib_start() != 0)
        return fail("Error initialising network drivers!");
    read_network_settings();
    if (set_display_mode() != 0)
        return fail_without_display(nullptr);
    set_window_title("Pelmira");
    set_dialog_context(&GAME_DIALOG_CONTEXT);
    set_close_button_callback(close_button_pressed);
    raise_on_stop_signals(&close_requested, SignalRestart::RESTART);
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_transparent_text();

    clear_to_color(screen, makecol(255, 255, 255));
    textout_ex(screen, font, "Loading", 290, 200, makecol(0, 0, 0), -1);

    tileset_data = load_datafile(paths.tileset_file.c_str());
    if (tileset_data == nullptr)
        return fail("Error loading tileset1 data file!");
    global_data = load_datafile(paths.global_file.c_str());
    if (global_data == nullptr)
        return fail("Error loading global data file!");
    back_buffer = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    if (back_buffer == nullptr)
        return fail("Error creating back buffer!");
    // The editor's tile names lie beside the datafiles (the working
    // directory's own copy first, as for the datafiles).
    if (paths.installed == 1)
        set_tile_catalogue_file(datafile_path(paths.player_dir, paths.data_dir, TILE_CATALOGUE_FILE).c_str());
    // Sorted once: each item is then drawn the cheapest exact way. A table
    // that cannot be sorted (no memory) is drawn item by item with draw_sprite.
    prepare_items(tileset_data);
    prepare_items(global_data);
    start_presenting();
    // At the frame period from the start: nothing waits for a frame before
    // the frame loop, which asks for its first one at once.
    if (install_int(frame_timer_tick, FRAME_PERIOD_MS) != 0)
        return fail("Error installing frame timer!");
    // The network tick's 10 ms timer, installed while a network game runs.
    if (network_timer_use(true) != 0)
        return fail("Error installing network timer!");
    return 0;
}
