// pelmira-server: hosts a network game without a display and without a
// player of its own. The game begins at once with every seat free; players
// take seats while it runs, and the game's own network tick runs 100 times
// a second and in between whenever a client's packet arrives, waiting on
// one poll over the clients' sockets (a packet's tick half a period late at
// most stands for the one of the period).
#include "net/discovery_settings.h"
#include "net/internet_driver.h"
#include "net/netlib.h"
#include "netplay/game_discovery.h"
#include "netplay/net_game.h"
#include "netplay/net_game_front.h"
#include "netplay/network_session.h"
#include "netplay/network_setup.h"
#include "netplay/network_tick.h"
#include "netplay/tick_wait.h"
#include "plm_version.h"
#include "tools/headless/command_line.h"
#include "tools/headless/stop_signal.h"
#include "tools/headless/tick_pacer.h"
#include "tools/server/server_log.h"
#include "tools/server/server_options.h"
#include "tools/server/server_watch.h"
#include "world/map_file_codec.h"
#include "world/start_values.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr int64_t TICK_PERIOD_NS = int64_t{NETWORK_TICK_PERIOD_MS} * 1000 * 1000;
// How much later than its time the server's own tick may run when a
// client's packet comes meanwhile: that packet's tick stands for it, so the
// server wakes once for both. Resends due keep their own time.
constexpr int64_t TICK_LATE_US = TICK_PERIOD_NS / 1000 / 2;

std::string listening_address;
bool listening_told = false;

// Looked at often during the accept waits, which begin only once the
// listener listens: the first look is the moment to say so.
int gathering_given_up() {
    if (!listening_told && listen_conn != nullptr && listen_conn->status == CONN_LISTENING) {
        print_line(listening_line(listening_address));
        listening_told = true;
    }
    return stop_requested() ? 1 : 0;
}

int64_t monotonic_us() { return monotonic_ns() / 1000; }

int fail(const std::string& message, int code) {
    std::fprintf(stderr, "pelmira-server: %s\n", message.c_str());
    netlib_stop();
    return code;
}

// Reads the map file to serve with the map files' reader; "" when it is
// in the world, else why not.
std::string load_served_map(const std::string& path) {
    static std::array<uint8_t, MAP_FILE_MAX_BYTES + 1> disk;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "map file '" + path + "' cannot be opened";
    const size_t got = std::fread(disk.data(), 1, disk.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return "map file '" + path + "' cannot be read";
    static MapImage image;
    const int found = read_map_file_bytes(std::span<const uint8_t>(disk.data(), got), image);
    if (found != DECODE_OK)
        return "map file '" + path + "' refused: " + map_refusal_reason(found);
    map_image_put(image);
    return "";
}

void print_events() {
    std::array<NetEvent, NET_EVENT_QUEUE> events;
    const int n = net_game_poll(net_game, events.data(), static_cast<int>(events.size()));
    for (int i = 0; i < n; i++)
        if (const std::string line = event_line(events[i]); !line.empty())
            print_line(line);
}

void close_everything() {
    leave_network_game();
    netlib_stop();
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    std::string message;
    const int parsed = parse_server_options(argc, argv, &options, &message);
    if (parsed == OPTIONS_HELP) {
        std::fputs(server_usage(), stdout);
        return 0;
    }
    if (parsed == OPTIONS_VERSION) {
        std::printf("pelmira-server %s\n", PLM_VERSION);
        return 0;
    }
    if (parsed == OPTIONS_BAD) {
        std::fprintf(stderr, "pelmira-server: %s\nTry 'pelmira-server --help'.\n", message.c_str());
        return OPTIONS_BAD;
    }
    install_stop_signals();
    if (netlib_start() != NET_OK)
        return fail("the network library did not start", 1);
    if (!options.config.empty()) {
        const int read = netlib_read_config(options.config.c_str());
        if (read == CONFIG_NO_SUCH_PATH)
            return fail("configuration file '" + options.config + "' does not exist", OPTIONS_BAD);
        if (read == CONFIG_CANNOT_OPEN)
            return fail("configuration file '" + options.config + "' cannot be read", OPTIONS_BAD);
    }
    if (options.port != 0)
        netlib_set_default_port(options.port);
    if (options.discovery_port != 0)
        netlib_set_discovery_port(options.discovery_port);
    listening_address = ":" + std::to_string(netlib_default_port());
    if (driver_start(DRIVER_ID_WINSOCK_WIN) != DRIVER_STARTED)
        return fail("the internet driver cannot be started", 1);

    // The server plays no one: its own block says inactive, so clients draw
    // no player for it, but they still see every other client.
    world_reset();
    put_at_start(player(1), 0);
    if (!options.map.empty()) {
        const std::string refused = load_served_map(options.map);
        if (!refused.empty())
            return fail(refused, OPTIONS_BAD);
    }

    // The count on the wire counts the server's own (empty) seat too.
    const int count = options.players + 1;
    SetupHooks hooks{};
    const int opened = open_network_game(DRIVER_ID_WINSOCK_WIN, count, net_game, hooks);
    if (opened != SETUP_OK)
        return fail("cannot listen on UDP port " + std::to_string(netlib_default_port()) +
                        " (in use by another program, or not allowed)",
                    OPTIONS_BAD);
    gathering_given_up();  // says where it listens
    if (options.discovery) {
        const std::string map_name = options.map.substr(options.map.find_last_of('/') + 1);
        // Under the tick lock: the tick that runs from now on answers searches.
        lock_tick(net_game);
        const int answering =
            net_game_open_discovery(net_game, netlib_discovery_port(), options.name.c_str(), map_name.c_str());
        unlock_tick(net_game);
        print_line(discovery_line(netlib_discovery_port(), answering == NET_OK));
    }
    print_line(started_line(options.players));

    ServerWatch watch = server_watch_start(net_game, count, netlib_clock());
    TickPacer pacer = tick_pacer_start(TICK_PERIOD_NS);
    bool due_ran = false;
    while (!stop_requested()) {
        if (!due_ran)
            network_tick();
        print_events();
        for (const std::string& line : server_watch_lines(&watch, net_game, netlib_clock()))
            print_line(line);
        net_game_tick_until(net_game, pacer.next_ns / 1000, monotonic_us, TICK_LATE_US, &due_ran);
        tick_pacer_wait(&pacer);
    }
    print_line(stopping_line("signal during the game"));
    close_everything();
    return 0;
}
