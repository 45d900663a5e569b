// The frame loop and its steps.
#include "shell/frame_loop.h"

#include "game/chat_line.h"
#include "game/console.h"
#include "game/draw_item.h"
#include "game/frame_pacing.h"
#include "game/frame_state.h"
#include "game/frame_view.h"
#include "game/local_player.h"
#include "game/player_names.h"
#include "game/present.h"
#include "game/program.h"
#include "game/renderer.h"
#include "game/world_picture.h"
#include "netplay/net_game.h"
#include "netplay/network_tick.h"
#include "netplay/network_timer.h"
#include "shell/network_front.h"
#include "shell/pause_menu.h"
#include "shell/quit_game.h"
#include "ui/dialog_context.h"
#include "world/world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every frame shows layers 1, 2, 3, 5 and 6; layer 4 follows the player.
void show_fixed_layers() {
    for (int k : {1, 2, 3, 5, 6})
        layer_visible[k - 1] = 1;
}

// What the screen shows: the record of the last picture a frame finished,
// and that picture's scene (before the console) for frames that leave the
// scene out but must draw the console or open a dialog.
struct Shown {
    FrameView view;
    bool valid = false;  // false: the next frame draws whatever it shows
    BITMAP* scene = nullptr;
};
Shown shown;

// This frame's scene is in the back buffer; a dialog opened during it.
bool scene_drawn = false;
bool dialog_opened = false;

void draw_scene() {
    clear_and_draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
               world_layer(6), player(1).x, player(1).y, layer_visible);
    draw_overlay_item();
    draw_player_names();
}

bool scene_kept() {
    return shown.scene != nullptr && back_buffer != nullptr && shown.scene->w == back_buffer->w &&
           shown.scene->h == back_buffer->h &&
           bitmap_color_depth(shown.scene) == bitmap_color_depth(back_buffer);
}

void keep_scene() {
    if (back_buffer == nullptr)
        return;
    if (!scene_kept()) {
        frame_loop_release();
        shown.scene = create_bitmap_ex(bitmap_color_depth(back_buffer), back_buffer->w, back_buffer->h);
    }
    if (shown.scene != nullptr)
        blit(back_buffer, shown.scene, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
}

// The scene left out this frame, back in the back buffer.
void restore_scene() {
    if (scene_drawn)
        return;
    blit(shown.scene, back_buffer, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
    scene_drawn = true;
}

void on_dialog_opening() {
    restore_scene();
    dialog_opened = true;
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

int frame_step(bool may_skip) {
    show_fixed_layers();
    move_local_player();
    turn_facing_overlay();
    const FrameScene scene = frame_scene_now();
    scene_drawn = false;
    dialog_opened = false;
    if (!may_skip || !shown.valid || !scene_kept() || !(scene == shown.view.scene)) {
        if (back_buffer != nullptr) {
            draw_scene();
            keep_scene();
        }
        scene_drawn = true;
    }
    set_dialog_opening(on_dialog_opening);
    console_key_step();
    pause_menu_step();
    position_key_step();
    chat_key_step();
    network_front_step();
    // After the dialogs, so that a close while one is open ends this frame.
    close_request_step();
    set_dialog_opening(nullptr);

    const FrameView view = frame_view_now(scene);
    if (!scene_drawn) {
        if (view == shown.view)
            return 0;
        restore_scene();
    }
    if (console_visible == 1)
        draw_console();
    shown.view = view;
    // A dialog leaves its last pass in the back buffer: the next frame draws anew.
    shown.valid = !dialog_opened;
    return 1;
}

void draw_frame() {
    frame_step(false);
}

void frame_loop_release() {
    if (shown.scene != nullptr)
        destroy_bitmap(shown.scene);
    shown.scene = nullptr;
    shown.valid = false;
    release_world_picture();
}

void run_frame_loop() {
    // A test seam: with PLM_DRAW_EVERY_FRAME=1 every frame is drawn and
    // presented, unchanged or not, for comparing picture logs.
    const char* every = std::getenv("PLM_DRAW_EVERY_FRAME");
    const bool may_skip = every == nullptr || std::strcmp(every, "1") != 0;
    // The first frame at once; each wait sets the period back.
    install_int(frame_timer_tick, 1);
    while (quit_requested == 0) {
        const int drawn = frame_step(may_skip);
        // Besides the 10 ms timer, once per frame during a network game.
        if (net_player_count != 0)
            network_tick();
        // The 10 ms timer runs while a game runs; the first frame after its
        // end removes it.
        network_timer_follow(net_player_count != 0);
        wait_for_frame();
        // A frame left out leaves the last picture in the back buffer.
        if (drawn == 1 || present_wanted())
            present_picture(back_buffer, "frame");
        else
            present_kept(back_buffer);
    }
    frame_loop_release();
}
