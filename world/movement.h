// The movement step: one frame of a walker under the arrow keys of that
// frame (steps, the walk frame, blocked cells, the walking direction, layer
// 4's visibility), and the turning of the facing overlay. A function of a
// movement record, a world and the sampled keys, so the game, the bots and
// the tests walk alike; the Allegro side is game/local_player.h.
#pragma once

#include "world/item_numbers.h"
#include "world/world.h"

constexpr int STEP_PIXELS = 6;
constexpr int ANIM_COUNTER_LAST = 5;  // the walk frame changes every sixth frame
constexpr int FRAME_PERIOD_MS = 33;   // one frame, and so one movement step, every 33 ms

// What a walker carries from one frame to the next, at its start values.
struct Movement {
    int player = 1;                          // the record it moves: player 1 is the local player
    int anim_counter = 0;                    // 0 to 5, paces the walk frames
    int walk_dir = DIR_DOWN;                 // direction code of the last frame with an arrow key down
    int facing_overlay = ITEM_OVERLAY_FIRST;  // 9 to 20: the global item drawn as the overlay
};

// The arrow keys of one frame, sampled once.
struct MoveKeys {
    bool left, right, up, down;
};

// Moves the walker's player in `world` by the keys `pressed`, undoes a move
// that ends on a blocked cell, advances the walk frame, sets walk_dir and
// layer 4's visibility flag. Returns the cell under the player. On a map
// that breaks the map-size rule nothing moves and 0 is returned.
int move_player(Movement& walker, World& world, const MoveKeys& pressed);

// The overlay item after one turning step from `overlay` toward the target
// of direction `dir` (1 to 8). Any other direction leaves it unchanged.
int overlay_turn(int dir, int overlay);
