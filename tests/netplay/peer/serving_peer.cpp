// A player's game that serves, without a display, in a process of its own:
// the same steps as the game's "Network" set-up as server (searches
// answered from the start, the clients gathered, then the game with its
// tick every 10 ms), until SIGTERM. Used by the search tests in network
// namespaces.
//
//   serving_peer NAME MAP_PATH COUNT GAME_PORT
//
// Prints "gathering" once the listener listens, "answering" or
// "not answering" for the discovery port, "started" once the game runs.
#include "net/discovery_settings.h"
#include "net/internet_driver.h"
#include "net/netlib.h"
#include "netplay/game_discovery.h"
#include "netplay/network_session.h"
#include "netplay/network_tick.h"
#include "tools/headless/stop_signal.h"
#include "world/start_values.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

bool told_gathering = false;

int gathering_given_up() {
    if (!told_gathering && listen_conn != nullptr && listen_conn->status == CONN_LISTENING) {
        std::printf("gathering\n");
        std::fflush(stdout);
        told_gathering = true;
    }
    return stop_requested() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: serving_peer NAME MAP_PATH COUNT GAME_PORT\n");
        return 2;
    }
    install_stop_signals();
    if (netlib_start() != NET_OK || netlib_set_default_port(std::atoi(argv[4])) != NET_OK ||
        driver_start(DRIVER_ID_WINSOCK_WIN) != DRIVER_STARTED)
        return 1;
    world_reset();
    put_at_start(player(1), 1);
    std::snprintf(player(1).name, PLAYER_TEXT_SIZE, "%s", argv[1]);
    world_set_map_name(world_model, argv[2]);
    const int answering = net_game_open_discovery(net_game, netlib_discovery_port(), "", world_model.map_name);
    std::printf("%s\n", answering == NET_OK ? "answering" : "not answering");
    std::fflush(stdout);
    SetupHooks hooks{};
    hooks.give_up = gathering_given_up;
    if (host_network_game(DRIVER_ID_WINSOCK_WIN, std::atoi(argv[3]), net_game, hooks) != SETUP_OK) {
        leave_network_game();
        netlib_stop();
        return stop_requested() ? 0 : 1;
    }
    std::printf("started\n");
    std::fflush(stdout);
    while (!stop_requested()) {
        network_tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(NETWORK_TICK_PERIOD_MS));
    }
    leave_network_game();
    netlib_stop();
    return 0;
}
