// Turning the network game's bookkeeping into the server's lines.
#include "tools/server/server_watch.h"

#include "tools/server/server_log.h"

// Compares the game's present state with what the ServerWatch remembers and makes lines from the
// differences. server_watch_start has to come first: it counts earlier refusals as told and sets
// the first stats line one period ahead. server_watch_lines updates the record as it reports, so a
// change is not told twice.
ServerWatch server_watch_start(const NetGame& game, int players, int now) {
    ServerWatch watch{};
    watch.players = players;
    watch.refused_told = game.refused_joins.load();
    watch.next_stats_ms = now + STATS_PERIOD_MS;
    return watch;
}

std::vector<std::string> server_watch_lines(ServerWatch* watch, NetGame& game, int now) {
    std::vector<std::string> lines;
    int seated = 0;
    for (int p = FIRST_REMOTE_PLAYER; p <= watch->players && p <= NET_MAX_PLAYERS; p++)
        seated += game.slots[p - 1].present == 1 ? 1 : 0;
    // watch->players includes the server's own empty seat: with 5, four seated clients fill the
    // game.
    const int all = seated == watch->players - 1 ? 1 : 0;
    if (all != watch->all_seated_told) {
        // Stored in both directions, so a freed seat silently arms the line for the next time the
        // game fills.
        watch->all_seated_told = all;
        if (all)
            lines.push_back(all_seated_line(seated));
    }
    const uint32_t refused = game.refused_joins.load(std::memory_order_acquire);
    if (refused != watch->refused_told) {
        if (watch->refused_told == 0)
            lines.push_back(refused_line(game.last_refused));
        watch->refused_told = refused;
    }
    if (now - watch->next_stats_ms >= 0) {
        // Counted from now, so a late look causes no burst of overdue lines.
        watch->next_stats_ms = now + STATS_PERIOD_MS;
        std::array<ClientStats, REMOTE_SLOT_COUNT> clients{};
        int count = 0;
        for (int p = FIRST_REMOTE_PLAYER; p <= watch->players && p <= NET_MAX_PLAYERS; p++) {
            ClientStats& c = clients[count++];
            c.player = p;
            c.round_trip_ms = -1;
            c.quiet_ms = now - game.peers[p - FIRST_REMOTE_PLAYER].last_heard.load();
            ConnStats stats;
            if (NetConn* conn = player_conn(game, p); conn != nullptr && conn_stats(conn, &stats) == 0) {
                c.messages_in = stats.messages_in;
                c.messages_out = stats.messages_out;
                c.unacknowledged = stats.unacknowledged;
                c.round_trip_ms = stats.rtt_ms;
                c.resends = stats.resends;
            }
        }
        lines.push_back(stats_line(clients.data(), count, refused));
    }
    return lines;
}
