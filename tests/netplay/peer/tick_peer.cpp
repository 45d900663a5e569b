// One player of a network game over the internet driver, in a process of
// its own: gathers with plain connection calls, then runs the real tick
// every 10 ms and reports what it saw. Used by the loss test and the bench.
//
//   tick_peer server BINDING COUNT ID WALK_MS RUN_MS
//   tick_peer host BINDING COUNT ID WALK_MS RUN_MS
//   tick_peer client ADDRESS COUNT ID WALK_MS RUN_MS
//
// A server ticks as pelmira-server does: every 10 ms, and in between
// whenever a client's packet arrives (net_game_tick_until). A host is a
// server that ticks every 10 ms only, as a player's game does on its timer.
//
// BINDING "-" lets the system choose the port; the server then prints
// "listening <port>" first. Every player walks until WALK_MS after its
// start and runs until RUN_MS. While walking, its x is the time in ticks
// (10 ms of the machine's monotonic clock, modulo 2^15), so that any
// receiver on the same machine reads a state's age from x; y is 1 + 6 x ID
// and tells the players apart whatever numbers the server gives them.
//
// With PLM_RUN_LOSS set to a percentage, the packets this player reads are
// dropped in runs of 2 to 5 averaging that share (run_drops.h).
//
// With PLM_TICK_TALK set, every player carries a name of the longest kind
// and says a chat line every TALK_PERIOD_MS, and the server hands out its
// map to the clients as a game does.
//
// Report lines at the end (exit 0 when the game was gathered):
//   rounds ID ROUNDS SECONDS           exchange rounds with the server (a client)
//                                      while the ages are taken, when every player runs
//   view ID OTHER SAMPLES MEDIAN P99 MAX FINAL_X   ages in ticks while all walk
//   self ID FINAL_X
//   link ID PEER RESENDS RTT_MS TIMEOUT_MS   what the connection to PEER counted
//   talk ID SAID HEARD                  chat lines said and heard (PLM_TICK_TALK)
//   map ID ROUNDS MS BYTES              a client: rounds it had played when the map
//                                      arrived, milliseconds since its first answer
#include "netplay/net_game_front.h"
#include "netplay/network_tick.h"
#include "netplay/tick_wait.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/run_drops.h"
#include "tests/netplay/support/tick_group.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

int16_t time_code(long long ms) { return static_cast<int16_t>((ms / 10) & 0x7FFF); }
int age_ticks(long long ms, int16_t code) { return (time_code(ms) - code) & 0x7FFF; }

long long now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}
int64_t clock_us() { return now_us(); }

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr int TALK_PERIOD_MS = 50;  // faster than a person types, slower than rounds go

// What a talking player counts of chat and of the host's map.
struct Talk {
    bool on = false;
    long said = 0, heard = 0;
    long long last_said = 0;
    long long first_answer = -1;  // a client: when its first answer went out
    long map_rounds = -1;
    long long map_ms = -1;
    int map_bytes = 0;
};

// Says the next line when it is due and counts what came in.
void talk_turn(Talk& talk, int id, long long now) {
    if (talk.first_answer < 0 && net_game.peers[0].rounds.load() > 0)
        talk.first_answer = now;
    if (now - talk.last_said >= TALK_PERIOD_MS) {
        const std::string line = "line " + std::to_string(talk.said) + " from player " + std::to_string(id);
        if (net_game_say(net_game, line.c_str()) == 0) {
            talk.said++;
            talk.last_said = now;
        }
    }
    NetEvent events[NET_EVENT_QUEUE];
    const int n = net_game_poll(net_game, events, NET_EVENT_QUEUE);
    for (int i = 0; i < n; i++) {
        if (events[i].kind == NET_EVENT_CHAT)
            talk.heard++;
        if (events[i].kind == NET_EVENT_MAP && talk.map_rounds < 0) {
            talk.map_rounds = static_cast<long>(net_game.peers[0].rounds.load());
            talk.map_ms = talk.first_answer < 0 ? -1 : now - talk.first_answer;
            talk.map_bytes = events[i].value;
        }
    }
}

bool gather_server(const char* binding, int count, long long give_up) {
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, strcmp(binding, "-") == 0 ? nullptr : binding);
    if (!listener || conn_listen(listener) != 0) {
        fprintf(stderr, "cannot listen on %s\n", binding);
        return false;
    }
    if (strcmp(binding, "-") == 0) {
        const char* local = reliable_local_address(listener);
        const char* port = strchr(local, ':');
        printf("listening %s\n", port ? port + 1 : local);
        fflush(stdout);
    }
    listen_conn = listener;
    for (int p = 2; p <= count; p++) {
        NetConn* conn = nullptr;
        while (!(conn = conn_accept(listener))) {
            if (now_ms() > give_up) {
                fprintf(stderr, "only %d of %d players came\n", p - 1, count);
                return false;
            }
            pause_ms(1);
        }
        set_player_conn(net_game, p, conn);
    }
    uint8_t message[2];
    put_le16(message, static_cast<int16_t>(count));
    for (int p = 2; p <= count; p++)
        conn_send(player_conn(net_game, p), message, sizeof message);
    return true;
}

bool gather_client(const char* address, int count, long long give_up) {
    NetConn* conn = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
    if (!conn || conn_connect(conn, address) != 0) {
        fprintf(stderr, "cannot connect to %s\n", address);
        return false;
    }
    set_player_conn(net_game, 2, conn);
    for (;;) {
        const int result = conn_check_connect(conn);
        if (result == 1)
            break;
        if (result < 0 || now_ms() > give_up) {
            fprintf(stderr, "no connection to %s\n", address);
            return false;
        }
        pause_ms(100);
    }
    while (conn_pending(conn) == 0) {
        if (now_ms() > give_up) {
            fprintf(stderr, "the player count never came\n");
            return false;
        }
        pause_ms(1);
    }
    uint8_t message[2] = {0, 0};
    if (conn_receive(conn, message, sizeof message) != 2 || get_le16(message) != count) {
        fprintf(stderr, "bad player count\n");
        return false;
    }
    return true;
}

struct View {
    std::vector<int> ages;
    int16_t last_x = 0;
};

int percentile(std::vector<int> values, double share) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7 ||
        (strcmp(argv[1], "server") != 0 && strcmp(argv[1], "host") != 0 && strcmp(argv[1], "client") != 0)) {
        fprintf(stderr, "usage: tick_peer server|host|client BINDING|ADDRESS COUNT ID WALK_MS RUN_MS\n");
        return 2;
    }
    const bool client = strcmp(argv[1], "client") == 0;
    const bool answers_arrivals = strcmp(argv[1], "server") == 0;
    const int count = atoi(argv[3]);
    const int id = atoi(argv[4]);
    const long long start = now_ms();
    const long long walk_end = start + atoi(argv[5]);
    const long long run_end = start + atoi(argv[6]);
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS || id < 1 || id > 8) {
        fprintf(stderr, "bad count or id\n");
        return 2;
    }
    if (netlib_start() != 0 || driver_start(DRIVER_ID_WINSOCK_WIN) != 1) {
        fprintf(stderr, "no internet driver\n");
        return 1;
    }
    install_run_loss_from_environment();
    Talk talk;
    talk.on = getenv("PLM_TICK_TALK") != nullptr;
    if (talk.on)
        world_reset(world_model);  // the map to share; it empties the records too, so first
    start_players(player_records, count);
    player_records[0].y = static_cast<int16_t>(1 + 6 * id);
    is_client = client ? 1 : 0;
    if (!(client ? gather_client(argv[2], count, walk_end) : gather_server(argv[2], count, walk_end))) {
        netlib_stop();
        return 1;
    }
    if (talk.on) {
        // 36 characters, as long as a name may be.
        std::string name = "player " + std::to_string(id) + " ";
        name.resize(EXT_TEXT_SIZE - 1, 'n');
        net_game_set_name(net_game, name.c_str());
        net_game.world = &world_model;
    }
    start_exchange(net_game, count);
    if (talk.on && !client)
        net_game_share_map(net_game);
    const long long begun = now_ms();

    std::map<int, View> views;  // by the other player's id
    long long next = begun;
    long long sampled_from = -1, sampled_to = -1;
    uint32_t rounds_from = 0, rounds_to = 0;
    // Ages are taken while everyone walks: from a second after this start
    // (the others may have begun a little later) to a second before the end.
    while (now_ms() < run_end) {
        const long long now = now_ms();
        if (now < walk_end)
            player_records[0].x = time_code(now);
        net_game_tick(net_game);
        if (talk.on)
            talk_turn(talk, id, now_ms());
        const bool sampling = now > begun + 1000 && now < walk_end - 1000;
        if (sampling) {
            const uint32_t rounds = net_game.peers[0].rounds.load();
            if (sampled_from < 0) {
                sampled_from = now;
                rounds_from = rounds;
            }
            sampled_to = now;
            rounds_to = rounds;
        }
        for (int p = 2; p <= count; p++) {
            const PlayerRecord& r = player_records[p - 1];
            const int other = (r.y - 1) / 6;
            if (r.y == 1 || other == id)
                continue;  // not heard from yet
            View& v = views[other];
            v.last_x = r.x;
            if (sampling)
                v.ages.push_back(age_ticks(now, r.x));
        }
        next += 10;
        if (answers_arrivals)
            net_game_tick_until(net_game, next * 1000, clock_us);
        const long long wait = next - now_ms();
        if (wait > 0)
            pause_ms(static_cast<int>(wait));
        else
            next = now_ms();
    }
    if (client)
        printf("rounds %d %u %.2f\n", id, rounds_to - rounds_from, (sampled_to - sampled_from) / 1000.0);
    for (const auto& [other, v] : views)
        printf("view %d %d %zu %d %d %d %d\n", id, other, v.ages.size(), percentile(v.ages, 0.5),
               percentile(v.ages, 0.99), percentile(v.ages, 1.0), v.last_x);
    printf("self %d %d\n", id, player_records[0].x.load());
    for (int p = 2; p <= count; p++) {
        ConnStats s{};
        if (conn_stats(player_conn(net_game, p), &s) == 0)
            printf("link %d %d %u %d %d\n", id, p, s.resends, s.rtt_ms, s.resend_timeout_ms);
    }
    if (talk.on)
        printf("talk %d %ld %ld\n", id, talk.said, talk.heard);
    if (talk.on && client)
        printf("map %d %ld %lld %d\n", id, talk.map_rounds, talk.map_ms, talk.map_bytes);
    fflush(stdout);
    net_game.world = nullptr;
    stop_exchange(net_game);
    netlib_stop();
    return 0;
}
