// Waiting on a game's connections between ticks.
#include "netplay/tick_wait.h"

#include "netplay/network_tick.h"

#include <algorithm>

// Sleeps on a game's connections and ticks when something arrives. net_game_wait gathers the
// connected players and, unless the game is a client, its listener into one poll.
// net_game_tick_until repeats that wait around net_game_tick until the time or the tick limit runs
// out.
int net_game_wait(NetGame& game, int timeout_us) {
    NetConn* conns[REMOTE_SLOT_COUNT + 1];
    int count = 0;
    const int players = game.player_count.load(std::memory_order_acquire);
    for (int p = FIRST_REMOTE_PLAYER; p <= std::min(players, NET_MAX_PLAYERS); p++) {
        if (NetConn* conn = player_conn(game, p))
            conns[count++] = conn;
    }
    if (game.is_client != 1 && game.listen_conn)
        conns[count++] = game.listen_conn;
    return count > 0 ? conn_poll(conns, count, timeout_us) : NET_FAILED;
}

int net_game_tick_until(NetGame& game, int64_t deadline_us, int64_t (*clock_us)(), int64_t late_us,
                        bool* due_ran) {
    if (due_ran)
        *due_ran = false;
    const int64_t end_us = deadline_us + std::max<int64_t>(late_us, 0);
    int ticks = 0;
    while (ticks < ARRIVAL_TICKS_MAX) {
        const int64_t left = end_us - clock_us();
        if (left <= 0)
            break;
        // The cap keeps the cast to int in range; a longer wait goes in pieces of a second, each
        // followed by a tick.
        const int ready = net_game_wait(game, static_cast<int>(std::min<int64_t>(left, 1000000)));
        if (ready == NET_FAILED)
            return ticks > 0 ? ticks : NET_FAILED;
        // A poll that ends early with nothing waiting does so for a message
        // due again (or a signal): the tick sends it.
        const int64_t now = clock_us();
        if (ready > 0 || now < end_us) {
            net_game_tick(game);
            ticks++;
            // With deadline 10000 and late_us 2000, a packet at 9000 is ticked and the wait goes
            // on; one at 10500 is ticked and ends it.
            if (late_us > 0 && now >= deadline_us) {
                if (due_ran)
                    *due_ran = true;
                break;
            }
        }
    }
    return ticks;
}
