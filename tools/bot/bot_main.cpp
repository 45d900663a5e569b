// pelmira-bot: a player without a display. It joins a network game like
// the game's client, walks a scripted pattern through the game's movement
// step over the default map, runs the game's network tick 100 times a
// second and prints what it sees as JSON lines, for at most --seconds.
#include "net/discovery_settings.h"
#include "net/netlib.h"
#include "netplay/discovery_search.h"
#include "netplay/net_game.h"
#include "netplay/net_game_front.h"
#include "netplay/network_session.h"
#include "netplay/network_setup.h"
#include "netplay/network_tick.h"
#include "plm_version.h"
#include "tools/bot/bot_options.h"
#include "tools/bot/bot_report.h"
#include "tools/bot/json_line.h"
#include "tools/headless/command_line.h"
#include "tools/headless/stop_signal.h"
#include "tools/headless/tick_pacer.h"
#include "world/movement.h"
#include "world/start_values.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs from option parsing through network start to either a search for games or a joined game. In
// play, each pass makes the movement steps that are due, runs the network tick, and then prints
// events and changes from the shared game state. The clock values below must be set before the
// first event is printed or a join begins. Once the network library has been asked to start, every
// way out of main stops it.
constexpr int64_t TICK_PERIOD_NS = int64_t{NETWORK_TICK_PERIOD_MS} * 1000 * 1000;

// Both are monotonic milliseconds. The deadline is fixed before joining, so time spent waiting for
// the server is taken from the time to play.
int64_t started_ms = 0;
int64_t deadline_ms = 0;

int64_t elapsed_ms() {
    return monotonic_ms() - started_ms;
}

// Takes one line or a batch that already ends in a newline. Empty text would print a blank line,
// so callers whose text may be empty test it first. The flush lets a program reading through a
// pipe see each event at once.
void emit(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (line.empty() || line.back() != '\n')
        std::fputc('\n', stdout);
    std::fflush(stdout);
}

JsonLine event(const char* kind) {
    return JsonLine().number("t", elapsed_ms()).text("kind", kind);
}

// Only says that joining should end, not why; main asks stop_requested again to tell a signal from
// the deadline.
int joining_given_up() {
    return stop_requested() || monotonic_ms() >= deadline_ms ? 1 : 0;
}

// Reports the message twice, as an event on stdout and as plain text on stderr, and hands back the
// code so that main can return the call directly.
int fail(const char* kind, const std::string& message, int code) {
    emit(event(kind).text("message", message).str());
    std::fprintf(stderr, "pelmira-bot: %s\n", message.c_str());
    netlib_stop();
    return code;
}

// Prints the game's events; true once the server is gone.
bool print_events() {
    std::array<NetEvent, NET_EVENT_QUEUE> events;
    const int n = net_game_poll(net_game, events.data(), static_cast<int>(events.size()));
    bool gone = false;
    for (int i = 0; i < n; i++) {
        if (const std::string line = event_json(elapsed_ms(), events[i]); !line.empty())
            emit(line);
        // The flag is gathered over the whole batch, so events queued after the server's departure
        // are still printed.
        gone = gone || events[i].kind == NET_EVENT_SERVER_GONE;
    }
    return gone;
}

// The server's number of each of the bot's slots, 0 where not known.
std::array<int, PLAYER_COUNT + 1> server_numbers() {
    // Indexed by the bot's own player numbers: element 0 stays unused and element 1 is the bot
    // itself. The slots array counts from 0, hence p - 1 below.
    std::array<int, PLAYER_COUNT + 1> numbers{};
    numbers[1] = net_game.own_number;
    for (int p = FIRST_REMOTE_PLAYER; p <= PLAYER_COUNT; p++)
        numbers[p] = net_game.slots[p - 1].number;
    return numbers;
}

// --find: one line per game as it answers, and one at the end.
void print_found(const FoundGame& game) {
    char address[NET_ADDRESS_SIZE];
    found_game_address(game, address, sizeof address);
    emit(event("found")
             .text("address", address)
             .text("host", game.reply.host_name)
             .text("map", game.reply.map_name)
             .number("joined", game.reply.joined)
             .number("expected", game.reply.expected)
             .number("started", game.reply.started)
             .number("protocol", game.reply.protocol)
             .str());
}

int find_games() {
    FoundGame games[FOUND_GAMES_MAX];
    SearchHooks hooks{};
    // The search does not watch the deadline; only a stop signal ends it through this hook.
    hooks.give_up = [] { return stop_requested() ? 1 : 0; };
    hooks.found = print_found;
    const int found = search_for_games(netlib_discovery_port(), SEARCH_MS, games, FOUND_GAMES_MAX, hooks);
    // A negative result is a failure, while finding 0 games is a valid answer and exits with 0.
    if (found < 0)
        return fail("error", "cannot send a search for games", 1);
    emit(event("searched").number("games", found).number("port", netlib_discovery_port()).str());
    netlib_stop();
    return 0;
}

}  // namespace

// Exits with 0 after help, version, a search, a normal end or a stop signal, with OPTIONS_BAD for
// bad options or an unreadable configuration, and with 1 for network trouble.
int main(int argc, char** argv) {
    BotOptions options;
    std::string message;
    const int parsed = parse_bot_options(argc, argv, &options, &message);
    if (parsed == OPTIONS_HELP) {
        std::fputs(bot_usage().c_str(), stdout);
        return 0;
    }
    if (parsed == OPTIONS_VERSION) {
        std::printf("pelmira-bot %s\n", PLM_VERSION);
        return 0;
    }
    if (parsed == OPTIONS_BAD) {
        std::fprintf(stderr, "pelmira-bot: %s\nTry 'pelmira-bot --help'.\n", message.c_str());
        return OPTIONS_BAD;
    }
    install_stop_signals();
    started_ms = monotonic_ms();
    // Widened before the multiplication so that a large number of seconds cannot overflow int.
    deadline_ms = started_ms + static_cast<int64_t>(options.seconds) * 1000;
    if (netlib_start() != NET_OK)
        return fail("error", "the network library did not start", 1);
    if (!options.config.empty() && netlib_read_config(options.config.c_str()) != CONFIG_READ)
        return fail("error", "configuration file '" + options.config + "' cannot be read", OPTIONS_BAD);
    // Set after the configuration is read, so a port from the command line is applied last; 0
    // leaves the port alone.
    if (options.discovery_port != 0)
        netlib_set_discovery_port(options.discovery_port);
    if (options.find)
        return find_games();
    if (driver_start(DRIVER_ID_WINSOCK_WIN) != DRIVER_STARTED)
        return fail("error", "the internet driver cannot be started", 1);

    world_reset();
    Movement walker;  // player 1, at its start values
    put_at_start(player(walker.player), 1);
    // The size limit cuts a long name to fit with its NUL, and "%s" keeps percent signs in the
    // name as plain text.
    std::snprintf(player(walker.player).name, PLAYER_TEXT_SIZE, "%s", options.name.c_str());

    SetupHooks hooks{};
    hooks.give_up = joining_given_up;
    const int joined = join_network_game(DRIVER_ID_WINSOCK_WIN, options.address.c_str(), net_game, hooks);
    if (joined != SETUP_OK) {
        // Tested before the join result, because a signal also makes the hook give up; a wanted
        // stop is not a failure and exits with 0.
        if (stop_requested()) {
            emit(event("stopped").str());
            netlib_stop();
            return 0;
        }
        if (joined == SETUP_GAME_FULL)
            return fail("refused", "the game at " + options.address + " is full: no seat is free", 1);
        // Giving up with a connection in place means the server was reached but sent no count.
        // This must come before the plain SETUP_GIVEN_UP case below, which would report no answer.
        if (joined == SETUP_GIVEN_UP && player_conn(net_game, FIRST_REMOTE_PLAYER) != nullptr)
            return fail("refused",
                        "connected to " + options.address + " but no player count came within " +
                            std::to_string(options.seconds) + " s: the game is full or never started",
                        1);
        if (joined == SETUP_NO_ANSWER)
            return fail("error", "no answer from " + options.address + " within 15 s", 1);
        if (joined == SETUP_GIVEN_UP)
            return fail("error", "no answer from " + options.address + " within " + std::to_string(options.seconds) + " s", 1);
        if (joined == SETUP_BAD_COUNT)
            return fail("error", "the server sent no player count of 2 to 8", 1);
        return fail("error", "cannot connect to " + options.address, 1);
    }
    const int count = net_player_count;
    emit(event("joined").number("players", count).str());

    SeenLog seen;
    std::string out;
    const int64_t game_start = monotonic_ms();
    int64_t frame = 0;
    bool walk_told = false;
    // The longest wait between two states from the server: a frozen
    // exchange shows here.
    uint32_t rounds_seen = 0;
    // Starting at game_start makes the wait for the first state count as a gap too.
    int64_t last_round_ms = game_start, max_gap_ms = 0;
    bool said = options.say.empty();
    bool server_gone = false;
    TickPacer pacer = tick_pacer_start(TICK_PERIOD_NS);
    while (!stop_requested() && monotonic_ms() < deadline_ms && !server_gone) {
        // The movement steps due by now at the game's frame rate.
        while (frame < (monotonic_ms() - game_start) / FRAME_PERIOD_MS)
            move_player(walker, world_model, walk_keys_at(options.walk, frame++));
        network_tick();
        const int64_t now = monotonic_ms();
        // A changed counter marks new data, however many rounds it moved. If it last changed at
        // 1000 ms and is seen changed at 1250, the gap is 250.
        if (const uint32_t rounds = net_game.peers[0].rounds.load(); rounds != rounds_seen) {
            rounds_seen = rounds;
            max_gap_ms = std::max(max_gap_ms, now - last_round_ms);
            last_round_ms = now;
        }
        // A result other than 0 leaves said false, so the message is tried again on the next pass.
        if (!said && now - game_start >= BOT_SAY_AFTER_MS)
            said = net_game_say(net_game, options.say.c_str()) == 0;
        server_gone = print_events();
        out.clear();
        const std::array<int, PLAYER_COUNT + 1> numbers = server_numbers();
        log_changes(&seen, count, elapsed_ms(), &out, numbers.data());
        if (!out.empty())
            emit(out);
        // The flag keeps this event to one print, since the walk stays finished on later passes.
        if (!walk_told && walk_finished(options.walk, frame)) {
            walk_told = true;
            emit(event("walk_end").number("x", player(1).x).number("y", player(1).y).str());
        }
        tick_pacer_wait(&pacer);
    }
    const int64_t played_ms = monotonic_ms() - game_start;
    // Counts the wait still open at the end; without it, an exchange that froze and never resumed
    // would not show.
    max_gap_ms = std::max(max_gap_ms, monotonic_ms() - last_round_ms);
    // Printed before leaving, while the round counter can still be read from the game. A stopped
    // value of 0 means that the deadline passed or the server went away.
    emit(event("end")
             .number("rounds", net_game.peers[0].rounds.load())
             .number("played_ms", played_ms)
             .number("max_gap_ms", max_gap_ms)
             .number("stopped", stop_requested() ? 1 : 0)
             .str());
    leave_network_game();
    netlib_stop();
    return 0;
}
