// A serving game's replies to searches for games.
#include "netplay/game_discovery.h"

#include "net/internet_driver.h"

#include <cstdio>

namespace {

// False without a player table. The relaxed load is enough because the flag is read alone, with no
// other data resting on it.
bool player_one_plays(const NetGame& game) {
    return game.players != nullptr && (*game.players)[0].active.load(std::memory_order_relaxed) == 1;
}

// A connected client that counts as gone for its silence does not hold its seat here, so the
// joined count falls while its connection still stands. player_conn returns null for an empty
// slot, which ends the test before the peer entry is read.
bool seat_held(const NetGame& game, int p) {
    const NetConn* conn = player_conn(game, p);
    return conn != nullptr && conn->status == CONN_CONNECTED &&
           game.peers[p - FIRST_REMOTE_PLAYER].silent.load(std::memory_order_relaxed) == 0;
}

}  // namespace

int net_game_open_discovery(NetGame& game, int port, const char* host_name, const char* map_name) {
    // Closing first lets this be called again for a new port or new names without leaving the
    // earlier socket open.
    net_game_close_discovery(game);
    // Without a name of its own the host is called what the others call it.
    const char* own = game.players != nullptr ? (*game.players)[0].name : "";
    const char* name = host_name != nullptr && host_name[0] != '\0' ? host_name : own;
    filter_text(name[0] != '\0' ? name : UNNAMED_HOST, game.host_name);
    filter_text(map_name != nullptr && map_name[0] != '\0' ? map_name : START_UP_MAP_NAME, game.map_name);
    return discovery_answer_open(game.discovery, port);
}

void net_game_close_discovery(NetGame& game) {
    discovery_answer_close(game.discovery);
}

DiscoveryReply discovery_reply_of(const NetGame& game) {
    DiscoveryReply reply;
    // The acquire pairs with the release store in start_exchange. While players still gather this
    // is 0, and gathering_count stands in for it.
    const int running = game.player_count.load(std::memory_order_acquire);
    const int count = running != 0 ? running : game.gathering_count;
    const bool plays = player_one_plays(game);
    int joined = plays ? 1 : 0;
    for (int p = FIRST_REMOTE_PLAYER; p <= count && p <= NET_MAX_PLAYERS; p++)
        joined += seat_held(game, p) ? 1 : 0;
    reply.game_port = static_cast<uint16_t>(netlib_default_port());
    reply.joined = static_cast<uint8_t>(joined);
    // The count includes player 1 even when it does not play: a count of 4 then gives 3 expected.
    // The test for 0 keeps 0 - 1 from wrapping to 255 in the uint8_t.
    reply.expected = static_cast<uint8_t>(count > 0 ? count - (plays ? 0 : 1) : 0);
    reply.started = running != 0 ? 1 : 0;
    filter_text(game.host_name, reply.host_name);
    filter_text(game.map_name, reply.map_name);
    return reply;
}

int net_game_answer_searches(NetGame& game, int now) {
    if (!discovery_answer_is_open(game.discovery) || game.is_client == 1)
        return 0;
    return discovery_answer_poll(game.discovery, discovery_reply_of(game), now);
}
