// The movement step and the turning of the facing overlay.
#include "world/movement.h"

#include "world/cell_index.h"

#include <cstdint>

namespace {

// Turns one frame's keys into a trial position, tests its cell in the collision grid and takes the
// move back if that cell blocks, then stores the result in the player record. The walker carries
// the animation counter and last direction between calls. The overlay turn is separate: it touches
// no world state and moves one item number a single step per call.
constexpr int H_LEFT = 3, H_RIGHT = 4, V_UP = 1, V_DOWN = 2;

// Positions are 16-bit fields: every step wraps as the field does.
int16_t step(int16_t v, int delta) {
    // The sum is made as int and cut to 16 bits: 32767 + 6 becomes -32763, and a step of -6 from
    // there returns to 32767, so undoing a move is exact even across the wrap.
    return static_cast<int16_t>(v + delta);
}

int direction_of(int h, int v, int previous) {
    // Later tests override earlier ones, so the diagonals must come last: left with up gives
    // DIR_LEFT, then DIR_UP, then DIR_LEFT_UP. With no key the previous direction stays.
    int dir = previous;
    if (h == H_LEFT) dir = DIR_LEFT;
    if (h == H_RIGHT) dir = DIR_RIGHT;
    if (v == V_UP) dir = DIR_UP;
    if (v == V_DOWN) dir = DIR_DOWN;
    if (h == H_LEFT && v == V_UP) dir = DIR_LEFT_UP;
    if (h == H_LEFT && v == V_DOWN) dir = DIR_LEFT_DOWN;
    if (h == H_RIGHT && v == V_UP) dir = DIR_RIGHT_UP;
    if (h == H_RIGHT && v == V_DOWN) dir = DIR_RIGHT_DOWN;
    return dir;
}

}  // namespace

int move_player(Movement& walker, World& world, const MoveKeys& pressed) {
    if (!map_is_valid(world.map))
        return 0;
    PlayerRecord& me = world_player(world, walker.player);
    int16_t x = me.x, y = me.y;
    int facing = me.facing, frame = me.frame;
    int h = 0, v = 0, keys = 0;
    // A standing player changes frame at once instead of waiting for the counter to reach 5.
    const bool advance = walker.anim_counter == ANIM_COUNTER_LAST || frame == FRAME_STAND;

    if (pressed.left) {
        h = H_LEFT;
        x = step(x, STEP_PIXELS);
        facing = DIR_LEFT;
    } else if (pressed.right) {
        h = H_RIGHT;
        x = step(x, -STEP_PIXELS);
        facing = DIR_RIGHT;
    }
    if (h != 0) {
        if (advance)
            frame++;
        keys++;
    }
    if (pressed.up) {
        v = V_UP;
        y = step(y, STEP_PIXELS);
    } else if (pressed.down) {
        v = V_DOWN;
        y = step(y, -STEP_PIXELS);
    }
    if (v != 0) {
        // A diagonal move advances the frame once, not twice.
        if (advance && keys == 0)
            frame++;
        keys++;
    }
    if (keys == 0)
        frame = FRAME_STAND;
    if (frame > FRAME_WALK_LAST)
        frame = FRAME_WALK_FIRST;
    walker.anim_counter++;
    if (walker.anim_counter > ANIM_COUNTER_LAST)
        walker.anim_counter = 0;

    const int w = world.map.width, hgt = world.map.height;
    int cell = cell_index(x, y, w, hgt);
    // Only the position is taken back; facing, frame and walk direction still follow the keys, so
    // a player pushing against a wall keeps walking on the spot.
    if (world.collision_grid[cell] != 0) {
        // The whole move is undone: no sliding along a wall.
        if (h == H_LEFT) x = step(x, -STEP_PIXELS);
        if (h == H_RIGHT) x = step(x, STEP_PIXELS);
        if (v == V_UP) y = step(y, -STEP_PIXELS);
        if (v == V_DOWN) y = step(y, STEP_PIXELS);
    }
    cell = cell_index(x, y, w, hgt);
    walker.walk_dir = direction_of(h, v, walker.walk_dir);
    // Index 3 is layer 4: a nonzero layer 2 tile under the final cell hides it.
    world.layer_visible[3] = world_layer(world, 2)[cell] == 0 ? 1 : 0;

    me.x = x;
    me.y = y;
    me.facing = static_cast<int16_t>(facing);
    me.frame = static_cast<int16_t>(frame);
    return cell;
}

int overlay_turn(int dir, int o) {
    static constexpr int TARGET[] = {0, 9, 15, 18, 12, 11, 14, 17, 20};
    // Index 0 only pads the table, as directions start at 1.
    if (dir < DIR_UP || dir > DIR_LEFT_UP || o == TARGET[dir])
        return o;
    // Each direction's rules, applied line by line on the updated value.
    switch (dir) {
    case DIR_UP:
        if (o <= 15) o--;
        if (o >= 16) o++;
        if (o >= 20) o = 9;
        break;
    case DIR_DOWN:
        if (o >= 9 && o <= 14) o++;
        if (o > 15) o--;
        break;
    case DIR_LEFT:
        if (o >= 12 && o <= 17) o++;
        if (o < 12) o--;
        if (o == 19 || o == 20) o--;
        // This wrap must follow the 19/20 test: 9 drops to 8 and becomes 20; tested earlier, that
        // 20 would drop on to 19 in the same call.
        if (o < 9) o = 20;
        break;
    case DIR_RIGHT:
        if (o >= 13 && o <= 18) o--;
        if (o > 18) o++;
        if (o < 12) o++;
        if (o > 20) o = 9;
        break;
    case DIR_RIGHT_UP:
        if (o >= 12 && o <= 16) o--;
        if (o > 16) o++;
        if (o == 9 || o == 10) o++;
        if (o > 20) o = 9;
        break;
    case DIR_RIGHT_DOWN:
        if (o < 14) o++;
        if (o == 20) o = 9;
        if (o > 14) o--;
        break;
    case DIR_LEFT_DOWN:
        if (o >= 9 && o <= 16) o++;
        else o--;
        break;
    case DIR_LEFT_UP:
        if (o >= 14) o++;
        else o--;
        if (o < 9) o = 20;
        break;
    }
    return o;
}
