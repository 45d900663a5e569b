// The local player's movement under the arrow keys and the facing overlay
// drawn over the world: the Allegro side of the movement step.
#include "game/local_player.h"

#include "game/draw_item.h"
#include "game/frame_state.h"
#include "game/program.h"

void movement_reset() {
    frame_state.local_walker = Movement{};
}

MoveKeys sample_move_keys() {
    return {key[KEY_LEFT] != 0, key[KEY_RIGHT] != 0, key[KEY_UP] != 0, key[KEY_DOWN] != 0};
}

int move_local_player() {
    return move_player(frame_state.local_walker, world_model, sample_move_keys());
}

void draw_facing_overlay() {
    turn_facing_overlay();
    draw_overlay_item();
}

void turn_facing_overlay() {
    facing_overlay = overlay_turn(walk_dir, facing_overlay);
}

void draw_overlay_item() {
    // The overlay fills the 640 x 480 back buffer: drawn masked at (0, 0) it
    // paints what a masked_blit of its 640 x 480 top-left would.
    draw_item(global_data, facing_overlay, 0, 0);
}
