// The network set-up's dialogs driven by scripted input over the internet
// driver on 127.0.0.1: the driver choice, the address, the player count,
// the abort key and the close request in the waits, a whole set-up as
// server and as client against a peer on another thread, a bad count from
// the server, and the pause menu's "Network" and "Quit" while a network
// game runs.
#include "game/frame_state.h"
#include "game/game_setup.h"
#include "net/datagram_socket.h"
#include "net/interface_addresses.h"
#include "net/discovery_settings.h"
#include "netplay/game_discovery.h"
#include "netplay/network_dialog.h"
#include "netplay/network_session.h"
#include "shell/frame_loop.h"
#include "tests/game/test_art.h"
#include "tests/ui/script_steps.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Points inside the controls, in screen pixels.
constexpr int DRIVER_CONTINUE[] = {170, 275}, DRIVER_CANCEL[] = {290, 275};
constexpr int ADDRESS_CONTINUE[] = {175, 205}, ADDRESS_CANCEL[] = {325, 205}, ADDRESS_SEARCH[] = {475, 205};
// In "Games found": the first game's button and "Back".
constexpr int FIRST_GAME[] = {100, 135}, FOUND_BACK[] = {110, 305};
constexpr int LISTEN[] = {160, 185};
constexpr int BOX_OK[] = {250, 278};
constexpr int PAUSE_NETWORK_AT[] = {125, 190}, PAUSE_QUIT_AT[] = {125, 240};


// Joins pieces; an empty step between two keeps a click of one dialog from
// landing on the next.
Steps flow(std::initializer_list<Steps> parts) {
    Steps all;
    for (const Steps& part : parts) {
        if (!all.empty())
            all.push_back({});
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Steps one(ScriptStep s) { return {s}; }

// A step right after the last: what a wait without passes sees.
Steps then(Steps steps, ScriptStep next) {
    steps.push_back(next);
    return steps;
}

// Up to the address dialog with driver 3 chosen.
Steps to_address() { return flow({typed("3"), one(click(DRIVER_CONTINUE))}); }
// Up to the wait for clients, as server of `count` players.
Steps to_server_wait(const std::string& count) {
    return flow({to_address(), one(click(ADDRESS_CONTINUE)), typed(count), one(click(LISTEN)), one(click(BOX_OK))});
}
// Up to the connection attempt to `address`.
Steps to_client_wait(const std::string& address) {
    return flow({to_address(), typed(address), one(click(ADDRESS_CONTINUE)), one(click(BOX_OK))});
}

std::vector<int> notices;
std::atomic<int> dots{0};
// Every wait of a test ends by this time at the latest.
std::chrono::steady_clock::time_point wait_bound;

// The game's hooks, watched; the scripted input does not sleep, so the
// waits sleep here as well: a client polls at its real pace.
const SetupHooks WATCHED_HOOKS = {
    [](int n) {
        notices.push_back(n);
        show_setup_notice(n);
    },
    [] { return setup_waits_given_up() != 0 || std::chrono::steady_clock::now() > wait_bound ? 1 : 0; },
    [] { return ++dots, 0; },
    [](int ms) {
        setup_sleep(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    },
    nullptr,
    nullptr,
};

// A peer on another thread gives up after about ten seconds.
std::atomic<int> peer_asks{0};
const SetupHooks PEER_HOOKS = {nullptr, [] { return ++peer_asks > 500 ? 1 : 0; }, nullptr, nullptr, nullptr, nullptr};

int loopback_only(uint32_t* out, int max) {
    if (max < 1)
        return 0;
    out[0] = LOOPBACK_HOST;
    return 1;
}

class NetworkDialog : public ::testing::Test {
protected:
    void SetUp() override {
        world_reset();
        game_setup();
        quit_requested = 0;
        release_everything();
        net_game_init(net_game, &player_records);
        ASSERT_EQ(netlib_start(), 0);
        notices.clear();
        dots = 0;
        peer_asks = 0;
        wait_bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Searches stay on 127.0.0.1, on a discovery port of this test's own.
        set_search_targets(loopback_only);
        DatagramSocket probe;
        ASSERT_EQ(datagram_open(0, &probe), NET_OK);
        netlib_set_discovery_port(datagram_port(probe));
        datagram_close(&probe);
    }
    void TearDown() override {
        leave_network_game();
        set_search_targets(nullptr);
        netlib_set_discovery_port(DEFAULT_DISCOVERY_PORT);
        netlib_stop();
        set_dialog_input(nullptr);
        quit_requested = 0;
        release_everything();
    }

    // Every remote record active at odd values, as a stale game would leave them.
    static void stale_remote_players() {
        for (int p = 2; p <= 8; p++) {
            player(p).active = 1;
            player(p).x = 77;
        }
    }

    static int active_remotes() {
        int n = 0;
        for (int p = 2; p <= 8; p++)
            n += player(p).active == 1;
        return n;
    }

    static int open_slots() {
        int n = listen_conn != nullptr;
        for (NetConn* c : player_conns)
            n += c != nullptr;
        return n;
    }

    TestArt art;
};

TEST_F(NetworkDialog, EndingsThatChangeNothingOrFail) {
    struct Case {
        const char* name;
        Steps steps;
        std::vector<int> notices;
        int left;  // 1: the set-up failed and left the network game
    } cases[] = {
        {"Cancel in the driver dialog", one(click(DRIVER_CANCEL)), {}, 0},
        {"a close request in the driver dialog", one(closed()), {}, 0},
        {"driver 9 is not offered", flow({typed("9"), one(click(DRIVER_CONTINUE)), one(click(BOX_OK))}),
         {NOTICE_MODE_UNAVAILABLE}, 0},
        {"no selection at all", flow({one(click(DRIVER_CONTINUE)), one(click(BOX_OK))}), {NOTICE_MODE_UNAVAILABLE}, 0},
        {"Cancel in the address dialog", flow({to_address(), one(click(ADDRESS_CANCEL))}), {}, 0},
        {"\" \" is a client of no address",
         flow({to_address(), typed(" "), one(click(ADDRESS_CONTINUE)), one(click(BOX_OK)), one(click(BOX_OK)),
               one(click(BOX_OK))}),
         {NOTICE_CLIENT_STARTS, NOTICE_ERROR, NOTICE_FAILED}, 1},
        // The press that gave the wait up is not the failure notice's: a
        // click of its own closes it.
        {"the abort key while the server waits", then(then(then(to_server_wait("2"), tilde()), {}), click(BOX_OK)),
         {NOTICE_SERVER_STARTS, NOTICE_FAILED}, 1},
        {"a 1 ms tap of the abort key while the server waits",
         then(then(then(to_server_wait("3"), [] {
                            ScriptStep tap;
                            tap.keys = {scan_key(KEY_TILDE, '`')};
                            return tap;
                        }()),
                   {}),
              click(BOX_OK)),
         {NOTICE_SERVER_STARTS, NOTICE_FAILED}, 1},
        {"a close request while the server waits", then(to_server_wait("5"), closed()),
         {NOTICE_SERVER_STARTS, NOTICE_FAILED}, 1},
        {"the abort key while the client connects",
         then(then(then(to_client_wait("127.0.0.1:9"), tilde()), {}), click(BOX_OK)),
         {NOTICE_CLIENT_STARTS, NOTICE_FAILED}, 1},
    };
    for (const Case& c : cases) {
        notices.clear();
        stale_remote_players();
        Script script;
        script.steps = c.steps;
        use_script(script);
        network_dialog_with(WATCHED_HOOKS);
        EXPECT_EQ(notices, c.notices) << c.name;
        EXPECT_EQ(net_player_count, 0) << c.name;
        EXPECT_EQ(active_remotes(), c.left ? 0 : 7) << c.name;
        EXPECT_EQ(open_slots(), 0) << c.name << ": every connection closed";
        EXPECT_EQ(script.ran_out, 0) << c.name << ": the script ended before the set-up";
    }
}

TEST_F(NetworkDialog, ClientPrintsADotPerPollUntilGivenUp) {
    // The real progress callback, with standard output caught.
    Script script;
    script.steps = then(to_client_wait("127.0.0.1:9"), tilde());
    use_script(script);
    testing::internal::CaptureStdout();
    network_dialog();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, ".");
    EXPECT_EQ(net_player_count, 0);
}

TEST_F(NetworkDialog, ServerGathersAClientAndStartsTheGame) {
    // Players as the count dialog reads them: "1" and "abc" mean 2.
    for (const char* typed_count : {"2", "abc"}) {
        SCOPED_TRACE(typed_count);
        notices.clear();
        stale_remote_players();
        std::atomic<int> client_result{-1};
        int client_count = 0;
        NetConn* to_server = nullptr;
        std::thread client([&] {
            client_result = join_server(DRIVER_ID_WINSOCK_WIN, "127.0.0.1", to_server, &client_count, PEER_HOOKS);
        });
        Script script;
        // "Found 1st player!" and "Press OK to start game" are each confirmed.
        script.steps = flow({to_server_wait(typed_count), one(click(BOX_OK)), one(click(BOX_OK))});
        use_script(script);
        network_dialog_with(WATCHED_HOOKS);
        client.join();
        EXPECT_EQ(notices, (std::vector<int>{NOTICE_SERVER_STARTS, NOTICE_FOUND_FIRST, NOTICE_CONNECTED}));
        EXPECT_EQ(client_result, SETUP_OK);
        EXPECT_EQ(client_count, 2);
        EXPECT_EQ(net_player_count, 2);
        EXPECT_EQ(is_client, 0);
        EXPECT_NE(player_conns[0], nullptr);
        EXPECT_NE(listen_conn, nullptr);
        EXPECT_EQ(player(2).active, 1);
        EXPECT_EQ(player(2).x, 0);
        EXPECT_EQ(player(2).y, 1);
        EXPECT_EQ(player(2).facing, 4);
        EXPECT_EQ(player(2).frame, 2);
        EXPECT_EQ(active_remotes(), 7) << "players 3 to 8 are left as they were";
        conn_close(to_server);
        leave_network_game();
        EXPECT_EQ(active_remotes(), 0);
        EXPECT_EQ(open_slots(), 0);
    }
}

TEST_F(NetworkDialog, ClientJoinsAndActivatesThePlayersOfTheCount) {
    for (int p = 2; p <= 8; p++)
        player(p).active = 0;
    NetGame server_game;
    PlayerTable server_players{};
    net_game_init(server_game, &server_players);
    std::atomic<int> server_result{-1};
    std::array<NetConn*, 2> other{};
    std::thread server([&] {
        server_result = gather_clients(DRIVER_ID_WINSOCK_WIN, 3, server_game.player_conns.data(),
                                       server_game.listen_conn, PEER_HOOKS);
    });
    // The second client is this thread's too, joined once the game's is in.
    std::thread second([&] {
        while (server_game.player_conns[0] == nullptr && peer_asks < 500)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int count = 0;
        join_server(DRIVER_ID_WINSOCK_WIN, "127.0.0.1:24785", other[0], &count, PEER_HOOKS);
    });
    Script script;
    script.steps = flow({to_client_wait("127.0.0.1"), one(click(BOX_OK))});
    use_script(script);
    network_dialog_with(WATCHED_HOOKS);
    server.join();
    second.join();
    EXPECT_EQ(server_result, SETUP_OK);
    EXPECT_EQ(notices, (std::vector<int>{NOTICE_CLIENT_STARTS, NOTICE_CONNECTED}));
    EXPECT_GE(dots, 1);
    EXPECT_EQ(net_player_count, 3);
    EXPECT_EQ(is_client, 1);
    EXPECT_EQ(player(2).active, 1);
    EXPECT_EQ(player(3).active, 1);
    EXPECT_EQ(player(3).frame, 2);
    EXPECT_EQ(active_remotes(), 2);
    leave_network_game(server_game);
    conn_close(other[0]);
}

TEST_F(NetworkDialog, AClientRefusesABadCountAndLeaves) {
    stale_remote_players();
    NetConn* listener = conn_open(DRIVER_ID_WINSOCK_WIN, "");
    ASSERT_NE(listener, nullptr) << "UDP port 24785 is in use";
    ASSERT_EQ(conn_listen(listener), 0);
    std::atomic<bool> stop{false};
    NetConn* accepted = nullptr;
    std::thread server([&] {
        while (!stop && !(accepted = conn_accept(listener)))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Three players, but a byte too long for a count.
        const uint8_t long_count[3] = {0x03, 0x00, 0x00};
        if (accepted)
            conn_send(accepted, long_count, sizeof long_count);
        // Keeps the connection going, so that the message is resent if lost.
        while (!stop && accepted) {
            conn_pending(accepted);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    Script script;
    script.steps = flow({to_client_wait("127.0.0.1"), one(click(BOX_OK))});
    use_script(script);
    network_dialog_with(WATCHED_HOOKS);
    stop = true;
    server.join();
    EXPECT_EQ(notices, (std::vector<int>{NOTICE_CLIENT_STARTS, NOTICE_FAILED}));
    EXPECT_EQ(net_player_count, 0);
    EXPECT_EQ(active_remotes(), 0);
    EXPECT_EQ(open_slots(), 0);
    conn_close(accepted);
    conn_close(listener);
}

// A game of three running over the local host driver, as far as the slots go.
void running_game() {
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    listen_conn = conn_open(DRIVER_ID_LOCAL_HOST, "5");
    player_conns[0] = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    player_conns[1] = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_EQ(begin_network_game(net_game, 3), 0);
}

TEST_F(NetworkDialog, NetworkWhileAGameRunsLeavesItFirst) {
    running_game();
    NetConn* old = player_conns[0];
    Script script;
    script.steps = {{}, click(PAUSE_NETWORK_AT), {}, click(DRIVER_CANCEL)};
    use_script(script);
    press_key(KEY_F12);
    draw_frame();
    EXPECT_EQ(script.ran_out, 0);
    EXPECT_EQ(net_player_count, 0);
    EXPECT_EQ(active_remotes(), 0);
    EXPECT_EQ(open_slots(), 0);
    EXPECT_EQ(conn_close(old), -1) << "the old connection was closed";
    EXPECT_EQ(quit_requested, 0);
}

TEST_F(NetworkDialog, QuitLeavesTheNetworkGameFirst) {
    running_game();
    Script script;
    script.steps = {{}, click(PAUSE_QUIT_AT)};
    use_script(script);
    press_key(KEY_F12);
    draw_frame();
    EXPECT_EQ(quit_requested, 1);
    EXPECT_EQ(net_player_count, 0);
    EXPECT_EQ(active_remotes(), 0);
    EXPECT_EQ(open_slots(), 0);
}

TEST_F(NetworkDialog, ASearchThatFindsNothingSaysSoAndGoesBackToTheAddress) {
    Script script;
    script.steps = flow({to_address(), one(click(ADDRESS_SEARCH)), one(click(BOX_OK)), one(click(ADDRESS_CANCEL))});
    use_script(script);
    network_dialog_with(WATCHED_HOOKS);
    EXPECT_EQ(notices, (std::vector<int>{NOTICE_NO_GAMES}));
    EXPECT_EQ(script.ran_out, 0) << "the address dialog came back for its Cancel";
    EXPECT_EQ(net_player_count, 0);
    EXPECT_EQ(open_slots(), 0);
}

// A game that serves on another thread of this process: gathering two
// players on 127.0.0.1:24785 and answering searches meanwhile.
struct GatheringHost {
    NetGame game;
    PlayerTable players{};
    std::atomic<int> result{-1};
    std::thread thread;
    explicit GatheringHost(const char* name) {
        net_game_init(game, &players);
        game.world = nullptr;
        players[0].active = 1;
        std::snprintf(players[0].name, sizeof players[0].name, "%s", name);
        EXPECT_EQ(net_game_open_discovery(game, netlib_discovery_port(), "", "meadow.map"), NET_OK);
        thread = std::thread([this] { result = host_network_game(DRIVER_ID_WINSOCK_WIN, 2, game, PEER_HOOKS); });
    }
    ~GatheringHost() {
        if (thread.joinable())
            thread.join();
        leave_network_game(game);
    }
};

TEST_F(NetworkDialog, ASearchListsTheGameAndAClickJoinsIt) {
    for (int p = 2; p <= 8; p++)
        player(p).active = 0;
    GatheringHost host("Ann");
    Script script;
    script.steps = flow({to_address(), one(click(ADDRESS_SEARCH)), one(click(FIRST_GAME)), one(click(BOX_OK)),
                         one(click(BOX_OK))});
    use_script(script);
    network_dialog_with(WATCHED_HOOKS);
    host.thread.join();
    EXPECT_EQ(host.result, SETUP_OK);
    EXPECT_EQ(notices, (std::vector<int>{NOTICE_CLIENT_STARTS, NOTICE_CONNECTED}));
    EXPECT_EQ(script.ran_out, 0);
    EXPECT_EQ(net_player_count, 2);
    EXPECT_EQ(is_client, 1);
    ASSERT_NE(player_conns[0], nullptr);
    EXPECT_EQ(std::string(conn_peer_address(player_conns[0])).rfind("127.0.0.1:", 0), 0u);
    EXPECT_GT(host.game.discovery.replies, 0u) << "the gathering game answered the search";
}

TEST_F(NetworkDialog, BackInTheGamesFoundReturnsToTheAddress) {
    GatheringHost host("Ann");
    Script script;
    script.steps = flow({to_address(), one(click(ADDRESS_SEARCH)), one(click(FOUND_BACK)), one(click(ADDRESS_CANCEL))});
    use_script(script);
    network_dialog_with(WATCHED_HOOKS);
    EXPECT_EQ(notices, std::vector<int>{});
    EXPECT_EQ(script.ran_out, 0);
    EXPECT_EQ(net_player_count, 0);
    EXPECT_EQ(host.game.discovery.replies, 1u);
    peer_asks = 1000;  // the host gives up its gathering
}

TEST_F(NetworkDialog, AHostNameIsJoinedLikeItsAddressAndAnUnknownOneIsSaidSo) {
    for (int p = 2; p <= 8; p++)
        player(p).active = 0;
    {
        GatheringHost host("Ann");
        Script script;
        script.steps = flow({to_client_wait("localhost:24785"), one(click(BOX_OK))});
        use_script(script);
        network_dialog_with(WATCHED_HOOKS);
        host.thread.join();
        EXPECT_EQ(host.result, SETUP_OK);
        EXPECT_EQ(notices, (std::vector<int>{NOTICE_CLIENT_STARTS, NOTICE_CONNECTED}));
        EXPECT_EQ(net_player_count, 2);
        leave_network_game();
    }
    notices.clear();
    Script script;
    script.steps = flow({to_client_wait("nosuchhost.invalid"), one(click(BOX_OK))});
    use_script(script);
    network_dialog_with(WATCHED_HOOKS);
    EXPECT_EQ(notices, (std::vector<int>{NOTICE_CLIENT_STARTS, NOTICE_UNKNOWN_HOST}));
    EXPECT_EQ(script.ran_out, 0);
    EXPECT_EQ(net_player_count, 0);
    EXPECT_EQ(open_slots(), 0);
}

}  // namespace
