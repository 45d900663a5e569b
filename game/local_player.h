// The local player under Allegro's keys: player 1 of the program's world
// moved by the movement step (world/movement.h) with the arrow keys as they
// are now, and the facing overlay drawn over the world.
#pragma once

#include "world/movement.h"

// The local player's carried movement as it is before the first frame:
// anim_counter 0, walk_dir DIR_DOWN, facing_overlay 9.
void movement_reset();

// The arrow keys of Allegro's key[] array as they are now.
MoveKeys sample_move_keys();
// move_player of the local walker in the program's world with the arrow
// keys as they are now; returns the cell under the player.
int move_local_player();

// Turns facing_overlay one step and draws that item over the back buffer.
void draw_facing_overlay();
// The two halves of draw_facing_overlay: the turning step, and drawing the
// item facing_overlay names.
void turn_facing_overlay();
void draw_overlay_item();
