// Local player movement: the per-frame step of player 1 under the arrow keys,
// and the facing overlay that turns toward the walking direction.
#pragma once

constexpr int STEP_PIXELS = 6;
constexpr int ANIM_COUNTER_LAST = 5;  // the walk frame changes every sixth frame

extern int anim_counter;    // 0 to 5, paces the walk frames
extern int walk_dir;        // direction code of the last frame with an arrow key down
extern int facing_overlay;  // 9 to 20: the global item drawn as the overlay

// The carried state as it is before the first frame: 0, DIR_DOWN, 9.
void movement_reset();

// The arrow keys of one frame, sampled once.
struct MoveKeys {
    bool left, right, up, down;
};

// Moves player 1 by the keys `pressed`, undoes a move that ends on a blocked cell,
// advances the walk frame, sets walk_dir and layer 4's visibility flag.
// Returns the cell under the player. On a map that breaks the world model's
// limits nothing moves and 0 is returned. Needs no Allegro.
int move_player(const MoveKeys& pressed);

// The arrow keys of Allegro's key[] array as they are now.
MoveKeys sample_move_keys();
// move_player with the arrow keys as they are now.
int move_local_player();

// The overlay item after one turning step from `overlay` toward the target
// of direction `dir` (1 to 8). Any other direction leaves it unchanged.
int overlay_turn(int dir, int overlay);

// Turns facing_overlay one step and draws that item over the back buffer.
void draw_facing_overlay();
