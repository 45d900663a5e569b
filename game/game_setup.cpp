// Game set-up: the state every first frame starts from.
#include "game/game_setup.h"

#include "game/console.h"
#include "game/frame_state.h"
#include "game/local_player.h"
#include "world/start_values.h"
#include "world/world.h"

void game_setup() {
    console_clear();
    console_add(GREETING);
    console_add(VERSION_LINE);

    PlayerRecord& me = player(1);
    put_at_start(me, 1);
    me.chat[0] = '\0';
    for (int n = 2; n <= PLAYER_COUNT; n++)
        player(n).active = 0;

    movement_reset();
    // From here on the frame's keys act once per press made in play.
    press_reader_begin(frame_state.play_keys);
}
