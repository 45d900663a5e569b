// Game set-up: the state every first frame starts from.
#include "game/game_setup.h"

#include "game/console.h"
#include "game/movement.h"
#include "game/program.h"
#include "game/world.h"

void game_setup() {
    console_clear();
    console_add(GREETING);
    console_add(VERSION_LINE);

    PlayerRecord& me = player(1);
    me.active = 1;
    me.x = 0;
    me.y = 1;  // every step is 6 pixels, so y stays odd
    me.facing = DIR_RIGHT;
    me.frame = FRAME_STAND;
    me.chat[0] = '\0';
    for (int n = 2; n <= PLAYER_COUNT; n++)
        player(n).active = 0;

    movement_reset();
}
