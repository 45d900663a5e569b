// The local player's movement under the arrow keys and the facing overlay
// drawn over the world: the Allegro side of the movement step.
#include "game/movement.h"

#include "game/draw_item.h"
#include "game/program.h"

MoveKeys sample_move_keys() {
    return {key[KEY_LEFT] != 0, key[KEY_RIGHT] != 0, key[KEY_UP] != 0, key[KEY_DOWN] != 0};
}

int move_local_player() {
    return move_player(sample_move_keys());
}

void draw_facing_overlay() {
    facing_overlay = overlay_turn(walk_dir, facing_overlay);
    BITMAP* overlay = drawable_item(global_data, facing_overlay, back_buffer);
    if (overlay != nullptr)
        masked_blit(overlay, back_buffer, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}
