// The frame loop and its steps.
#include "shell/frame_loop.h"

#include "game/chat_line.h"
#include "game/console.h"
#include "game/frame_pacing.h"
#include "game/frame_state.h"
#include "game/local_player.h"
#include "game/player_names.h"
#include "game/present.h"
#include "game/program.h"
#include "game/renderer.h"
#include "netplay/net_game.h"
#include "netplay/network_tick.h"
#include "shell/network_front.h"
#include "shell/pause_menu.h"
#include "shell/quit_game.h"
#include "world/world.h"

#include <cstdio>

namespace {

// Every frame shows layers 1, 2, 3, 5 and 6; layer 4 follows the player.
void show_fixed_layers() {
    for (int k : {1, 2, 3, 5, 6})
        layer_visible[k - 1] = 1;
}

}  // namespace

void console_key_step() {
    for (int n = take_presses(frame_state.play_keys, KEY_MINUS_PAD); n > 0; n--)
        console_visible = 1 - console_visible;
}

void position_key_step() {
    for (int n = take_presses(frame_state.play_keys, KEY_ASTERISK); n > 0; n--) {
        char line[64];
        std::snprintf(line, sizeof line, "X position: %i", static_cast<int>(player(1).x));
        console_add(line);
        std::snprintf(line, sizeof line, "Y position: %i", static_cast<int>(player(1).y));
        console_add(line);
    }
}

void draw_frame() {
    show_fixed_layers();
    clear_bitmap(back_buffer);
    move_local_player();
    draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
               world_layer(6), player(1).x, player(1).y, layer_visible);
    draw_facing_overlay();
    draw_player_names();
    console_key_step();
    pause_menu_step();
    position_key_step();
    chat_key_step();
    network_front_step();
    // After the dialogs, so that a close while one is open ends this frame.
    close_request_step();
    if (console_visible == 1)
        draw_console();
}

void run_frame_loop() {
    while (quit_requested == 0) {
        draw_frame();
        // Besides the 10 ms timer, once per frame during a network game.
        if (net_player_count != 0)
            network_tick();
        wait_for_frame();
        present_picture(back_buffer, "frame");
    }
}
