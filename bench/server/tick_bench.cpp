// The dedicated server's tick with seven connected clients on 127.0.0.1
// over the internet driver: with nothing waiting, and for one whole round
// (seven answers taken, seven 700-byte states sent).
#include "net/netlib.h"
#include "netplay/net_game.h"
#include "netplay/network_tick.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Runs a server game and its clients in one process, joined by loopback connections, and times
// net_game_tick. One Bench connects everything and serves both benchmarks, so counts and waiting
// messages carry over from one to the next. Player 1 has no connection; clients 0 to 6 are players
// 2 to 8. The first benchmark never lets the clients answer, while the second calls clients_answer
// before each timed tick with the timer paused.
constexpr int PLAYERS = 8;
constexpr int CLIENTS = PLAYERS - 1;

int free_port() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

// A server game and seven client connections answering like clients do.
struct Bench {
    PlayerTable table{};
    NetGame server;
    NetConn* listener = nullptr;
    std::array<NetConn*, CLIENTS> clients{};
    bool ready = false;

    // Any early return leaves ready false, which each benchmark checks before its first tick.
    Bench() {
        netlib_start();
        driver_start(DRIVER_ID_WINSOCK_WIN);
        net_game_init(server, &table);
        const std::string port = std::to_string(free_port());
        listener = conn_open(DRIVER_ID_WINSOCK_WIN, (":" + port).c_str());
        if (!listener || conn_listen(listener) != 0)
            return;
        // One deadline for all seven clients together, not ten seconds each.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; i < CLIENTS; i++) {
            clients[i] = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr);
            conn_connect(clients[i], ("127.0.0.1:" + port).c_str());
            NetConn* accepted = nullptr;
            // Both ends are driven from here: the client's check is skipped until the listener has
            // given its connection.
            while ((!accepted || conn_check_connect(clients[i]) != 1) && std::chrono::steady_clock::now() < end) {
                if (!accepted)
                    accepted = conn_accept(listener);
                usleep(1000);
            }
            if (!accepted || clients[i]->status != CONN_CONNECTED)
                return;
            set_player_conn(server, i + 2, accepted);
        }
        for (int p = 1; p <= PLAYERS; p++)
            table[p - 1].active = 1;
        server.listen_conn = listener;
        start_exchange(server, PLAYERS);
        ready = true;
    }
    ~Bench() { netlib_stop(); }

    // Every client takes its states, if any, and answers with 100 bytes.
    void clients_answer() {
        static uint8_t buffer[STATE_MESSAGE_MAX], answer[STATE_BLOCK_SIZE];
        // A client with nothing to read sends nothing, so one call gives at most one answer per
        // client. The answer's bytes are all zero.
        for (NetConn* c : clients) {
            if (conn_receive(c, buffer, sizeof buffer) > 0)
                conn_send(c, answer, sizeof answer);
        }
    }
};

// Built on first use and then kept: the benchmark library may run a function several times, and
// the clients should connect only once.
Bench& bench() {
    static Bench b;
    return b;
}

void BM_ServerTickNothingWaiting(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the clients could not connect");
        return;
    }
    net_game_tick(b.server);  // every client now owes an answer
    for (auto _ : state)
        net_game_tick(b.server);
}
BENCHMARK(BM_ServerTickNothingWaiting);

void BM_ServerTickFullRound(benchmark::State& state) {
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the clients could not connect");
        return;
    }
    net_game_tick(b.server);
    uint32_t taken_before = 0;
    // The counts go on from earlier runs, so only their rise over this run is used.
    for (const PeerExchange& peer : b.server.peers)
        taken_before += peer.rounds.load();
    long rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.clients_answer();
        state.ResumeTiming();
        net_game_tick(b.server);
        rounds++;
    }
    uint32_t taken = 0;
    for (const PeerExchange& peer : b.server.peers)
        taken += peer.rounds.load();
    // If 1000 ticks raise the sum by 7000, this gives 7, a full round per tick on average; a lower
    // figure shows that some ticks took fewer answers.
    state.counters["answers_per_tick"] = rounds > 0 ? static_cast<double>(taken - taken_before) / rounds : 0.0;
}
BENCHMARK(BM_ServerTickFullRound);

}  // namespace

BENCHMARK_MAIN();
