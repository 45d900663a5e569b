// The frame loop and its steps.
#include "game/frame_loop.h"

#include "game/chat_line.h"
#include "game/console.h"
#include "game/movement.h"
#include "game/pause_menu.h"
#include "game/present.h"
#include "game/program.h"
#include "game/quit_game.h"
#include "game/renderer.h"
#include "game/world.h"
#include "netplay/network_tick.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

int console_visible = 0;
std::atomic<int> quit_requested{0};

namespace {

// Every frame shows layers 1, 2, 3, 5 and 6; layer 4 follows the player.
void show_fixed_layers() {
    for (int k : {1, 2, 3, 5, 6})
        layer_visible[k - 1] = 1;
}

}  // namespace

void console_key_step() {
    if (key[KEY_MINUS_PAD])
        console_visible = 1 - console_visible;
}

void position_key_step() {
    if (!key[KEY_ASTERISK])
        return;
    char line[64];
    std::snprintf(line, sizeof line, "X position: %i", static_cast<int>(player(1).x));
    console_add(line);
    std::snprintf(line, sizeof line, "Y position: %i", static_cast<int>(player(1).y));
    console_add(line);
}

void draw_frame() {
    show_fixed_layers();
    clear_bitmap(back_buffer);
    move_local_player();
    draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
               world_layer(6), player(1).x, player(1).y, layer_visible);
    draw_facing_overlay();
    console_key_step();
    pause_menu_step();
    position_key_step();
    chat_key_step();
    // After the dialogs, so that a close while one is open ends this frame.
    close_request_step();
    if (console_visible == 1)
        draw_console();
}

int frame_sleep_ahead_ms(int since_ms) {
    if (since_ms < 0)
        return 0;
    const int ahead = FRAME_PERIOD_MS - FRAME_WAKE_EARLY_MS - since_ms;
    return ahead > 0 ? ahead : 0;
}

void wait_for_frame() {
    using Clock = std::chrono::steady_clock;
    // When the flag was last seen rising; unknown until a wait has seen it.
    static Clock::time_point last_rise;
    static bool rise_known = false;

    const bool already_up = frame_ready != 0;
    int waited = 0;
    if (!already_up) {
        // The flag rises one period after the last rise: sleeping most of
        // that in one go saves thirty wake-ups a frame.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_rise).count();
        const int since = rise_known ? static_cast<int>(std::min<long long>(ms, FRAME_WAIT_LIMIT_MS)) : -1;
        const int ahead = frame_sleep_ahead_ms(since);
        if (ahead > 0 && frame_ready == 0) {
            rest(static_cast<unsigned>(ahead));
            waited += ahead;
        }
    }
    for (; frame_ready == 0 && waited < FRAME_WAIT_LIMIT_MS; waited++)
        rest(1);
    rise_known = !already_up && frame_ready != 0;
    last_rise = Clock::now();
    frame_ready = 0;
    // Registering the callback again only changes its period.
    install_int(frame_timer_tick, FRAME_PERIOD_MS);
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
