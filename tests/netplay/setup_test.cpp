// The network set-up without a display: reading the typed choices, the
// driver list, the count message, server and clients gathering over the
// local host driver in one process (the server on a thread of its own), and
// starting and leaving the game on its records.
#include "netplay/network_session.h"
#include "netplay/network_setup.h"
#include "netplay/setup_choices.h"
#include "tests/net/support/net_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reading is lenient about form and strict about value. A leading blank, sign or zero and trailing
// text still give 3, but "33" is refused, so the whole number counts and not its first digit. 9 is
// refused although the driver list shows it, and a number too long for an int is refused as well.
TEST(SetupChoices, DriverSelection) {
    struct Case {
        const char* typed;
        int offered;
    } cases[] = {
        {"3", 1}, {"9", 0}, {"1", 0}, {"", 0}, {" 3", 1}, {"+3", 1}, {"03", 1},
        {"3abc", 1}, {"-3", 0}, {"33", 0}, {"abc", 0}, {"99999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driver_choice_offered(c.typed), c.offered) << '"' << c.typed << '"';
}

TEST(SetupChoices, AddressMakesServerOrClient) {
    struct Case {
        const char* typed;
        int client;
        const char* address;
    } cases[] = {
        {"", 0, ""},
        {" ", 1, " "},
        {"127.0.0.1", 1, "127.0.0.1"},
        {"127.0.0.1:24785", 1, "127.0.0.1:24785"},
        {"\n", 0, ""},
        {"10.0.0.2\nrest", 1, "10.0.0.2"},
    };
    for (const Case& c : cases) {
        // The old contents show that the server case really empties the buffer instead of leaving
        // it as it was.
        char address[NET_ADDRESS_SIZE] = "old";
        EXPECT_EQ(network_address_from_entry(c.typed, address, sizeof address), c.client) << '"' << c.typed << '"';
        EXPECT_STREQ(address, c.address);
    }
    // A text longer than the buffer is cut, never written past it.
    char small[5];
    // The array is one byte longer than the size passed on, so small[4] is a guard: it must still
    // hold 'z' afterwards.
    std::memset(small, 'z', sizeof small);
    // A size of 4 leaves room for three characters and the terminator. A cut address still makes a
    // client.
    EXPECT_EQ(network_address_from_entry("123456789", small, 4), 1);
    EXPECT_STREQ(small, "123");
    EXPECT_EQ(small[4], 'z');
}

// Whatever does not read as 2 to 8 becomes 2, the smallest game, instead of an error. "12" shows
// that the number is not cut to its first digit or to the nearest limit: it gives 2, not 8. As
// with the driver choice, a leading blank and trailing words are accepted.
TEST(SetupChoices, PlayerCount) {
    struct Case {
        const char* typed;
        int count;
    } cases[] = {
        {"1", 2}, {"0", 2}, {"abc", 2}, {"12", 2}, {"", 2}, {"-5", 2}, {"9", 2},
        {"2", 2}, {"3", 3}, {"5", 5}, {"8", 8}, {" 4", 4}, {"6 players", 6},
        // Not cut to 16 bits: 65539 would otherwise come out as 3.
        {"65539", 2}, {"99999999999999999999", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_player_count(c.typed), c.count) << '"' << c.typed << '"';
}

// '~' stands between entries and 0xAC ends the label, with no '~' after the last entry. The entry
// with id -1 ends the table, so a table holding just that one gives an empty text without even the
// end mark.
TEST(SetupChoices, DriverListText) {
    const DriverNameEntry names[] = {
        {1, "No network"}, {3, "Winsock from Windows"}, {9, "Local Host"}, {-1, nullptr}};
    char text[DRIVER_LIST_SIZE];
    build_driver_list(names, text, sizeof text);
    EXPECT_EQ(std::string(text), "1. No network~3. Winsock from Windows~9. Local Host\xAC");

    const DriverNameEntry none[] = {{-1, nullptr}};
    build_driver_list(none, text, sizeof text);
    EXPECT_STREQ(text, "");

    // A list longer than its buffer stays inside it and still ends the label.
    char small[16];
    std::memset(small, 'z', sizeof small);
    // Of the 12 bytes, ten go to "1. No netw", one to the end mark and one to the terminator. The
    // text gives way so that the mark always fits, and small[12] is the guard behind the given
    // size.
    build_driver_list(names, small, 12);
    EXPECT_EQ(std::string(small), "1. No netw\xAC");
    EXPECT_EQ(small[12], 'z');
}

TEST(SetupChoices, DriverListOfTheLibrary) {
    ASSERT_EQ(netlib_start(), 0);
    // The name table is an array that the caller must free with delete[]. The text is compared
    // after both the table and the library are gone, so it has to be a full copy.
    DriverNameEntry* names = drivers_name_table(drivers_detect(drivers_registered()));
    ASSERT_NE(names, nullptr);
    char text[DRIVER_LIST_SIZE];
    build_driver_list(names, text, sizeof text);
    delete[] names;
    netlib_stop();
    EXPECT_EQ(std::string(text), "1. No network~3. Winsock from Windows~9. Local Host\xAC");
}

// The count travels as 16 bits, low byte first: 0x0102 is sent as 02 01, and -1 as FF FF. Writing
// takes any value, while reading turns everything but a two-byte message holding 2 to 8 into 0, so
// 0 can serve as "no valid count".
TEST(CountMessage, BytesBothWays) {
    uint8_t bytes[PLAYER_COUNT_MESSAGE_SIZE];
    put_player_count(bytes, 3);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(bytes[1], 0x00);
    put_player_count(bytes, -1);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    put_player_count(bytes, 0x0102);
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[1], 0x01);

    // {0x03, 0x01} has a valid low byte but is 3 + 256 = 259, so a reader that ignored the high
    // byte would fail here. The one-byte and three-byte cases pin the exact length, and the empty
    // one passes a length of 0.
    struct Case {
        std::vector<uint8_t> bytes;
        int count;
    } cases[] = {
        {{0x02, 0x00}, 2}, {{0x03, 0x00}, 3}, {{0x08, 0x00}, 8},
        {{0x01, 0x00}, 0}, {{0x09, 0x00}, 0}, {{0x00, 0x00}, 0}, {{0xFF, 0xFF}, 0},
        {{0x03, 0x01}, 0},  // 259
        {{0x03}, 0}, {{0x03, 0x00, 0x00}, 0}, {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_player_count(c.bytes.data(), static_cast<int>(c.bytes.size())), c.count)
            << c.bytes.size() << " bytes";
}

// ---- Gathering over the local host driver ----

// What one side's hooks saw. The hooks are plain functions, so each side
// has its own recorder, chosen by which hooks table it was given.
struct Recorder {
    // Guards notices and joins, which the server's thread appends to while the test's thread reads
    // them. The counters beside them are atomic and are changed without it.
    std::mutex lock;
    std::vector<int> notices;
    std::atomic<int> sleeps{0};
    std::atomic<int> slept_ms{0};
    std::atomic<int> longest_sleep{0};
    std::atomic<int> give_up_asks{0};
    std::atomic<int> give_up_after{-1};  // asks before the hooks give up; -1 never
    std::atomic<int> progress_calls{0};
    // The most milliseconds slept between two asks of give_up.
    std::atomic<int> slept_since_ask{0};
    std::atomic<int> longest_unasked{0};

    // Each join: the player, its connection, and how many notices came before it.
    struct Join {
        int player;
        NetConn* conn;
        // Puts a join in order with the notices without a clock: 1 means that just one notice had
        // been told when this player joined.
        size_t notices_before;
        // Lets a test compare a whole list of joins with the expected one in a single EXPECT_EQ.
        bool operator==(const Join&) const = default;
    };
    std::vector<Join> joins;

    void notice(int n) {
        std::lock_guard<std::mutex> hold(lock);
        notices.push_back(n);
    }
    void joined(int player, NetConn* conn) {
        std::lock_guard<std::mutex> hold(lock);
        joins.push_back({player, conn, notices.size()});
    }
    // Returns a copy made under the lock, so the caller can go through it while the other thread
    // goes on adding.
    std::vector<Join> seen_joins() {
        std::lock_guard<std::mutex> hold(lock);
        return joins;
    }
    std::vector<int> seen() {
        std::lock_guard<std::mutex> hold(lock);
        return notices;
    }
    // The ask is counted first and then compared, so a limit of 120 answers 0 to asks 1 to 120 and
    // gives up at ask 121, and a limit of 0 gives up at the very next ask. The limit is read anew
    // each time, which lets a test end a wait that is already running by lowering it.
    int give_up() {
        const int asked = ++give_up_asks;
        slept_since_ask = 0;
        const int after = give_up_after;
        return after >= 0 && asked > after ? 1 : 0;
    }
    // Keeps the sum and the longest single pause, and also the longest stretch without an ask. Two
    // pauses of 20 ms with no ask between them leave longest_sleep at 20 but longest_unasked at
    // 40, which is how a wait cut into small steps is still caught if it forgets to ask.
    void sleep(int ms) {
        sleeps++;
        slept_ms += ms;
        if (ms > longest_sleep)
            longest_sleep = ms;
        slept_since_ask += ms;
        if (slept_since_ask > longest_unasked)
            longest_unasked = slept_since_ask.load();
        // The waits' pace is counted, not slept: a tenth of a millisecond.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
};

Recorder server_side, client_side;

// Lambdas without captures fit the plain function pointers of the table, so each one names its
// global recorder. The progress hook counts the call and, through the comma operator, returns 0.
const SetupHooks SERVER_HOOKS = {
    [](int n) { server_side.notice(n); },
    [] { return server_side.give_up(); },
    [] { return ++server_side.progress_calls, 0; },
    [](int ms) { server_side.sleep(ms); },
    [](int player, NetConn* conn) { server_side.joined(player, conn); },
    nullptr,
};
const SetupHooks CLIENT_HOOKS = {
    [](int n) { client_side.notice(n); },
    [] { return client_side.give_up(); },
    [] { return ++client_side.progress_calls, 0; },
    [](int ms) { client_side.sleep(ms); },
    [](int player, NetConn* conn) { client_side.joined(player, conn); },
    nullptr,
};

// Also removes the limit on asks, so a test that goes on to wait must set give_up_after again
// afterwards. Call it while no set-up runs on this recorder: the counters are cleared one by one,
// not as a single step.
void reset(Recorder& r) {
    std::lock_guard<std::mutex> hold(r.lock);
    r.notices.clear();
    r.joins.clear();
    r.sleeps = r.slept_ms = r.longest_sleep = r.give_up_asks = r.progress_calls = 0;
    r.slept_since_ask = r.longest_unasked = 0;
    r.give_up_after = -1;
}

// The local host driver's default port: what the empty binding gives.
constexpr const char* LISTEN_PORT = "0";

// With one recorded pause of 0.1 ms per ask, 100000 asks take about 10 seconds of real time, so a
// wait that goes wrong ends as a failed test and not as a hang.
constexpr int BOUND_ASKS = 100000;

// The library's clock stands far from 0, where messages just queued may
// wait for a resend pass, and does not move: nothing is ever resent.
class Gathering : public NetTest {
protected:
    // The recorders are cleared and bounded before the driver starts, so nothing runs against the
    // counts of an earlier test.
    void SetUp() override {
        reset(server_side);
        reset(client_side);
        // Every wait here is bounded: about ten seconds of pauses at most.
        server_side.give_up_after = client_side.give_up_after = BOUND_ASKS;
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    }
    void TearDown() override {
        // A server still waiting is told to give up before the library stops.
        server_side.give_up_after = 0;
        // A failed ASSERT leaves the test early with the thread still running. It must be joined
        // here, since it writes to this fixture's members and destroying a joinable std::thread
        // ends the program. A test that has joined it already makes this a no-op.
        if (server.joinable())
            server.join();
        NetTest::TearDown();
    }

    // Runs gather_clients for `count` players on a thread of its own.
    void serve(int count) {
        server = std::thread([this, count] {
            server_result = gather_clients(DRIVER_ID_LOCAL_HOST, count, conns.data(), listener, SERVER_HOOKS);
        });
    }

    // Waits (at most 10 s) until the server sleeps between accept polls,
    // that is, listens.
    bool server_listening() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server_side.sleeps == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server_side.sleeps > 0;
    }

    std::thread server;
    // Stays -1 until gather_clients has returned.
    std::atomic<int> server_result{-1};
    // One slot for each of players 2 to 8: player p stands at index p - 2. The server's own player
    // has none.
    std::array<NetConn*, 7> conns{};
    NetConn* listener = nullptr;
};

TEST_F(Gathering, EveryClientGetsTheCountAndOnlyTheFirstTwoAreAnnounced) {
    struct Case {
        // Counts the server's player too, so a game of 5 has four clients.
        int count;
        std::vector<int> server_notices;
    } cases[] = {
        {2, {NOTICE_SERVER_STARTS, NOTICE_FOUND_FIRST}},
        {3, {NOTICE_SERVER_STARTS, NOTICE_FOUND_FIRST, NOTICE_FOUND_SECOND}},
        {5, {NOTICE_SERVER_STARTS, NOTICE_FOUND_FIRST, NOTICE_FOUND_SECOND}},
    };
    for (const Case& c : cases) {
        // Each round starts from empty records, with the bound set again because reset removes it,
        // and with the closed connections of the round before taken out of the slots.
        reset(server_side);
        reset(client_side);
        server_side.give_up_after = client_side.give_up_after = BOUND_ASKS;
        conns.fill(nullptr);
        listener = nullptr;
        serve(c.count);
        ASSERT_TRUE(server_listening()) << c.count;
        // The clients connect one after the other, then each waits for the count.
        std::vector<NetConn*> clients(static_cast<size_t>(c.count - 1), nullptr);
        // All clients connect before any of them waits for the count. The count is sent once
        // everyone has joined, so a client waiting inside this loop would hold up the very thread
        // that has to start the next one.
        for (NetConn*& client : clients)
            ASSERT_EQ(start_as_client(DRIVER_ID_LOCAL_HOST, client, LISTEN_PORT, CLIENT_HOOKS), SETUP_OK);
        for (NetConn* client : clients) {
            int count = 0;
            EXPECT_EQ(await_player_count(client, &count, CLIENT_HOOKS), SETUP_OK) << c.count;
            EXPECT_EQ(count, c.count);
            EXPECT_EQ(conn_pending(client), 0) << "more than the count arrived";
        }
        // After the join the thread's writes to conns and listener can be read without a lock.
        server.join();
        EXPECT_EQ(server_result, SETUP_OK) << c.count;
        EXPECT_EQ(server_side.seen(), c.server_notices) << c.count;
        EXPECT_EQ(client_side.seen(), std::vector<int>(static_cast<size_t>(c.count - 1), NOTICE_CLIENT_STARTS));
        EXPECT_GE(client_side.progress_calls, c.count - 1) << "one progress call per poll at least";
        for (int p = 2; p <= 8; p++)
            EXPECT_EQ(conns[p - 2] != nullptr, p <= c.count) << "player " << p << " of " << c.count;
        // Each player is told as it joins, on its own connection, before its
        // notice: after "server starts" and the notices of the players before.
        std::vector<Recorder::Join> joins;
        // Player 2 joins after one notice, player 3 after two, and players 4 and 5 both after
        // three, since no notice follows "Found 2nd player!". Hence the upper limit of 3 on p - 1.
        for (int p = 2; p <= c.count; p++)
            joins.push_back({p, conns[p - 2], std::min<size_t>(static_cast<size_t>(p - 1), 3)});
        EXPECT_EQ(server_side.seen_joins(), joins) << c.count;
        EXPECT_TRUE(client_side.seen_joins().empty()) << "a client hears of no join";
        // The accept polls keep their one-second pace, looking for a reason
        // to give up at least every GIVE_UP_STEP_MS.
        EXPECT_EQ(server_side.slept_ms % ACCEPT_PAUSE_MS, 0);
        // At least one full accept pause goes by for each client, so a game of 5 needs four of
        // them.
        EXPECT_GE(server_side.slept_ms, ACCEPT_PAUSE_MS * (c.count - 1));
        EXPECT_LE(server_side.longest_unasked, GIVE_UP_STEP_MS);
        for (NetConn* client : clients)
            conn_close(client);
        for (NetConn*& conn : conns)
            conn_close(conn);
        conn_close(listener);
    }
}

// Hosting and joining as the game's dialog, the server and the bot do it:
// the set-up's steps, then the game begins on both sides.
TEST_F(Gathering, HostAndJoinBeginTheGameOnBothSides) {
    PlayerTable server_players{}, client_players{};
    NetGame server_game, client_game;
    net_game_init(server_game, &server_players);
    net_game_init(client_game, &client_players);
    client_game.is_client = 0;
    server_game.is_client = 1;  // each call sets the role itself
    // Receives the result from the server's thread and keeps -1 until then.
    std::atomic<int> hosted{-1};
    // The thread works on server_game and its players, so the checks on them come after the join
    // below.
    server = std::thread([&] { hosted = host_network_game(DRIVER_ID_LOCAL_HOST, 2, server_game, SERVER_HOOKS); });
    ASSERT_TRUE(server_listening());
    EXPECT_EQ(join_network_game(DRIVER_ID_LOCAL_HOST, LISTEN_PORT, client_game, CLIENT_HOOKS), SETUP_OK);
    server.join();
    ASSERT_EQ(hosted, SETUP_OK);

    struct Side {
        const char* name;
        NetGame& game;
        PlayerTable& players;
        int is_client;
    } sides[] = {{"server", server_game, server_players, 0}, {"client", client_game, client_players, 1}};
    for (const Side& side : sides) {
        EXPECT_EQ(side.game.player_count, 2) << side.name;
        EXPECT_EQ(side.game.is_client, side.is_client) << side.name;
        // On the client, the connection to the server lies in the slot of player 2, so the same
        // check holds for both sides.
        ASSERT_NE(player_conn(side.game, 2), nullptr) << side.name;
        EXPECT_EQ(player_conn(side.game, 2)->status, CONN_CONNECTED) << side.name;
        EXPECT_EQ(side.players[1].active, 1) << side.name << ": player 2 takes part";
        EXPECT_EQ(side.players[1].y, 1) << side.name << ": at the start position";
        EXPECT_EQ(side.players[2].active, 0) << side.name;
    }
    EXPECT_NE(server_game.listen_conn, nullptr);
    EXPECT_EQ(client_game.listen_conn, nullptr);
    EXPECT_EQ(server_side.seen_joins().size(), 1u);
    // Leaving closes the connections that each side's game holds, including the listener on the
    // server's side.
    leave_network_game(client_game);
    leave_network_game(server_game);
}

TEST_F(Gathering, HostingOrJoiningThatFailsBeginsNoGame) {
    PlayerTable players{};
    NetGame game;
    net_game_init(game, &players);
    // The values just outside 2 to 8. The refusal comes before anything is opened, so the call can
    // run on the test's own thread.
    for (int bad : {1, 9}) {
        EXPECT_EQ(host_network_game(DRIVER_ID_LOCAL_HOST, bad, game, SERVER_HOOKS), SETUP_BAD_COUNT) << bad;
        EXPECT_EQ(game.player_count, 0) << bad;
        EXPECT_EQ(game.listen_conn, nullptr) << bad << ": nothing opened";
    }
    // Nobody listens, and the client gives up at once: no game, no slot.
    client_side.give_up_after = 0;
    EXPECT_EQ(join_network_game(DRIVER_ID_LOCAL_HOST, LISTEN_PORT, game, CLIENT_HOOKS), SETUP_GIVEN_UP);
    EXPECT_EQ(game.player_count, 0);
    // The role is set before the attempt and stays set after a failure. The player count is what
    // tells that no game began.
    EXPECT_EQ(game.is_client, 1);
    EXPECT_EQ(player_conn(game, 2), nullptr);
    for (const PlayerRecord& r : players)
        EXPECT_EQ(r.active, 0);
}

// The single call covers both steps that the gathering test takes apart: connecting, then waiting
// for the count.
TEST_F(Gathering, JoinServerConnectsAndReadsTheCount) {
    serve(2);
    ASSERT_TRUE(server_listening());
    NetConn* to_server = nullptr;
    int count = 0;
    EXPECT_EQ(join_server(DRIVER_ID_LOCAL_HOST, LISTEN_PORT, to_server, &count, CLIENT_HOOKS), SETUP_OK);
    EXPECT_EQ(count, 2);
    ASSERT_NE(to_server, nullptr);
    EXPECT_EQ(to_server->status, CONN_CONNECTED);
    server.join();
    EXPECT_EQ(server_result, SETUP_OK);
}

TEST_F(Gathering, ServerGivesUpWithinAStepAndKeepsWhatItOpened) {
    server_side.give_up_after = 120;  // a little over two accept polls
    serve(3);
    // No client is started, so giving up is the one way this wait can end.
    server.join();
    EXPECT_EQ(server_result, SETUP_GIVEN_UP);
    EXPECT_EQ(server_side.seen(), std::vector<int>{NOTICE_SERVER_STARTS});
    EXPECT_EQ(server_side.give_up_asks, 121) << "the wait ended at the first ask that gave up";
    EXPECT_LE(server_side.longest_unasked, GIVE_UP_STEP_MS);
    EXPECT_NE(listener, nullptr) << "the listener stays for the caller to close";
    EXPECT_EQ(conns[0], nullptr);
    EXPECT_EQ(conn_close(listener), 0);
}

TEST_F(Gathering, ServerAfterTheFirstClientGivesUpBeforeTheSecond) {
    serve(3);
    ASSERT_TRUE(server_listening());
    NetConn* first = nullptr;
    ASSERT_EQ(start_as_client(DRIVER_ID_LOCAL_HOST, first, LISTEN_PORT, CLIENT_HOOKS), SETUP_OK);
    // Seen once "Found 1st player!" is told.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Two notices mean that the first client is in its slot and the server has turned to the
    // second. Lowering the limit any earlier could end the wait for the first client instead.
    while (server_side.seen().size() < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_side.give_up_after = 0;
    server.join();
    EXPECT_EQ(server_result, SETUP_GIVEN_UP);
    EXPECT_EQ(server_side.seen(), (std::vector<int>{NOTICE_SERVER_STARTS, NOTICE_FOUND_FIRST}));
    EXPECT_NE(conns[0], nullptr);
    EXPECT_EQ(conns[1], nullptr);
    // The client that did connect is left without a message: a server that gives up sends no
    // partial count.
    EXPECT_EQ(conn_pending(first), 0) << "no count without everyone";
}

TEST_F(Gathering, ClientGivesUpConnectingOrWaitingForTheCount) {
    // Nobody listens on port 77: the attempt goes on until the hooks give up.
    client_side.give_up_after = 130;
    NetConn* slot = nullptr;
    EXPECT_EQ(start_as_client(DRIVER_ID_LOCAL_HOST, slot, "77", CLIENT_HOOKS), SETUP_GIVEN_UP);
    EXPECT_EQ(slot, nullptr) << "the given-up connection is closed and the slot emptied";
    EXPECT_EQ(client_side.progress_calls, 3) << "one progress call per poll, a poll every second";
    EXPECT_LE(client_side.longest_unasked, GIVE_UP_STEP_MS);
    EXPECT_EQ(client_side.seen(), std::vector<int>{NOTICE_CLIENT_STARTS});

    // Connected, but the server never sends the count.
    NetConn* listen = conn_open(DRIVER_ID_LOCAL_HOST, "60");
    ASSERT_NE(listen, nullptr);
    ASSERT_EQ(conn_listen(listen), 0);
    // The asks of the first part still count, 131 of them, but against this bound they do not
    // matter.
    client_side.give_up_after = BOUND_ASKS;
    std::atomic<bool> stop{false};
    // start_as_client does not return until the connection is accepted or given up, so the
    // accepting has to run on another thread. conn_accept gives null while no request is there,
    // and the loop then tries again.
    std::thread acceptor([&] {
        while (!stop && !conn_accept(listen))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    NetConn* to_server = nullptr;
    const int joined = start_as_client(DRIVER_ID_LOCAL_HOST, to_server, "60", CLIENT_HOOKS);
    // Set whatever the attempt gave, so the loop ends even when nobody was accepted. The thread is
    // joined before the ASSERT below, which could otherwise leave the test with it still joinable.
    stop = true;
    acceptor.join();
    ASSERT_EQ(joined, SETUP_OK);
    // Clears the pauses of the connecting phase, so the checks below see just the wait for the
    // count.
    reset(client_side);
    client_side.give_up_after = 50;
    // A value that no message could give. It must still be there afterwards, since giving up
    // leaves the caller's count untouched.
    int count = -7;
    EXPECT_EQ(await_player_count(to_server, &count, CLIENT_HOOKS), SETUP_GIVEN_UP);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(client_side.longest_sleep, COUNT_PAUSE_MS) << "the count is looked for every millisecond";
    // The wait asks first and pauses after: asks 1 to 50 are each followed by a pause, and ask 51
    // ends it without another.
    EXPECT_EQ(client_side.sleeps, 50);
}

// The messages are sent raw on the accepted connection, without put_player_count, so wrong lengths
// can be tried too. The block of 100 bytes starts with 03 and is refused for its length.
TEST_F(Gathering, ClientRefusesEveryMessageButACountOfTwoToEight) {
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        int result;
        int count;
    } cases[] = {
        {"3 players", {0x03, 0x00}, SETUP_OK, 3},
        {"8 players", {0x08, 0x00}, SETUP_OK, 8},
        {"1 player", {0x01, 0x00}, SETUP_BAD_COUNT, 0},
        {"9 players", {0x09, 0x00}, SETUP_BAD_COUNT, 0},
        {"-1", {0xFF, 0xFF}, SETUP_BAD_COUNT, 0},
        {"one byte", {0x03}, SETUP_BAD_COUNT, 0},
        {"three bytes", {0x03, 0x00, 0x00}, SETUP_BAD_COUNT, 0},
        {"a state block", std::vector<uint8_t>(100, 0x03), SETUP_BAD_COUNT, 0},
    };
    // Goes up by one per case, from 61 to 68.
    int port = 61;
    for (const Case& c : cases) {
        // A listener of its own: repeated requests of the last case's client
        // must not be taken for this one's.
        const std::string address = std::to_string(port++);
        NetConn* listen = conn_open(DRIVER_ID_LOCAL_HOST, address.c_str());
        ASSERT_NE(listen, nullptr);
        ASSERT_EQ(conn_listen(listen), 0);
        NetConn* to_server = nullptr;
        NetConn* accepted = nullptr;
        std::thread acceptor([&] {
            // Tries about 10 seconds at most, so the join below returns even if the client never
            // gets through.
            for (int i = 0; i < 10000 && !accepted; i++) {
                accepted = conn_accept(listen);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const int joined = start_as_client(DRIVER_ID_LOCAL_HOST, to_server, address.c_str(), CLIENT_HOOKS);
        // Joined before the checks, as they may leave the test, and because accepted is a plain
        // pointer that can be read once its thread has ended.
        acceptor.join();
        ASSERT_EQ(joined, SETUP_OK) << c.name;
        ASSERT_NE(accepted, nullptr) << c.name;
        ASSERT_EQ(conn_send(accepted, c.message.data(), static_cast<int>(c.message.size())), 0);
        int count = 0;
        EXPECT_EQ(await_player_count(to_server, &count, CLIENT_HOOKS), c.result) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        // A refused message is taken off the queue like a valid one, so it cannot be read again as
        // the next message.
        EXPECT_EQ(conn_pending(to_server), 0) << c.name << ": the message was taken";
        conn_close(accepted);
        conn_close(to_server);
        conn_close(listen);
    }
}

TEST_F(Gathering, FailuresToOpenListenOrConnect) {
    NetConn* slot = nullptr;
    NetConn* listen = nullptr;
    // No driver under id 20.
    EXPECT_EQ(start_as_server(20, slot, listen, 1, SERVER_HOOKS), SETUP_OPEN_FAILED);
    // The server tells that it starts before it tries to open, so both notices appear.
    EXPECT_EQ(server_side.seen(), (std::vector<int>{NOTICE_SERVER_STARTS, NOTICE_OPEN_FAILED}));
    EXPECT_EQ(listen, nullptr);
    // The no-network driver opens connections but cannot listen.
    ASSERT_EQ(driver_start(DRIVER_ID_NO_NETWORK), 1);
    reset(server_side);
    EXPECT_EQ(start_as_server(DRIVER_ID_NO_NETWORK, slot, listen, 1, SERVER_HOOKS), SETUP_WAIT_FAILED);
    EXPECT_EQ(server_side.seen(), (std::vector<int>{NOTICE_SERVER_STARTS, NOTICE_ERROR}));
    // As when giving up, a failed wait leaves the listener open, and the caller has to close it.
    EXPECT_NE(listen, nullptr);
    EXPECT_EQ(slot, nullptr);
    conn_close(listen);

    EXPECT_EQ(start_as_client(20, slot, "0", CLIENT_HOOKS), SETUP_OPEN_FAILED);
    // Unlike the server, the client opens first and tells that it starts after that, so a failed
    // open gives just the one notice.
    EXPECT_EQ(client_side.seen(), std::vector<int>{NOTICE_OPEN_FAILED});
    // " " is no address of the driver: the attempt fails at once, no progress.
    reset(client_side);
    EXPECT_EQ(start_as_client(DRIVER_ID_LOCAL_HOST, slot, " ", CLIENT_HOOKS), SETUP_WAIT_FAILED);
    EXPECT_EQ(client_side.seen(), (std::vector<int>{NOTICE_CLIENT_STARTS, NOTICE_ERROR}));
    EXPECT_EQ(slot, nullptr) << "the failed connection is closed again";
    EXPECT_EQ(client_side.progress_calls, 0);

    // A count outside 2 to 8 gathers nothing.
    std::array<NetConn*, 7> none{};
    for (int count : {1, 9, 0})
        EXPECT_EQ(gather_clients(DRIVER_ID_LOCAL_HOST, count, none.data(), listen, SERVER_HOOKS), SETUP_BAD_COUNT);
}

// The words are compared exactly, with '~' as the line break. NOTICE_COUNT and -1 lie just outside
// the notices and give empty texts, not null, so a caller can show the result unchecked.
TEST(SetupNotices, WordsOfEveryNotice) {
    struct Case {
        int notice;
        const char* title;
        const char* text;
    } cases[] = {
        {NOTICE_MODE_UNAVAILABLE, "WARNING", "Sorry, that mode is unavailable in~this version"},
        {NOTICE_DRIVER_FAILED, "WARNING", "Error initialising driver!"},
        {NOTICE_SERVER_STARTS, "Starting as server",
         "You have chosen to be the server~After this message, the program~will not respond until "
         "everyone~has connected."},
        {NOTICE_CLIENT_STARTS, "Starting as client",
         "You have chosen to be a client~After this message, the program~will not respond until "
         "everyone~has connected."},
        {NOTICE_OPEN_FAILED, "WARNING", "Couldn't open connection"},
        {NOTICE_ERROR, "WARNING", "Error occured."},
        {NOTICE_FOUND_FIRST, "Connecting...", "Found 1st player!"},
        {NOTICE_FOUND_SECOND, "Connecting...", "Found 2nd player!"},
        {NOTICE_CONNECTED, "Connected", "Press OK to start game"},
        {NOTICE_FAILED, "Warning!", "Connection failed!"},
        {NOTICE_COUNT, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(setup_notice_title(c.notice), c.title) << c.notice;
        EXPECT_STREQ(setup_notice_text(c.notice), c.text) << c.notice;
    }
}

}  // namespace

namespace {

TEST(NetworkSession, BeginActivatesThePlayersOfTheCountThenPublishesIt) {
    PlayerTable players{};
    NetGame game;
    net_game_init(game, &players);
    // Refused counts answer -1 and leave player_count at 0, which reads as "no game".
    for (int bad : {0, 1, 9, -2}) {
        EXPECT_EQ(begin_network_game(game, bad), -1) << bad;
        EXPECT_EQ(game.player_count, 0);
    }
    for (const PlayerRecord& r : players)
        EXPECT_EQ(r.active, 0) << "a refused count changes no record";

    // Leftovers from an earlier game: player 3 takes part, so its x must go back to 0, while
    // player 4 is outside the count and must keep its 55.
    players[2].x = 99;  // player 3, stale
    players[3].x = 55;  // player 4 stays out of a game of three
    ASSERT_EQ(begin_network_game(game, 3), 0);
    EXPECT_EQ(game.player_count, 3);
    // Player p has the record at index p - 1, whereas its connection is at p - 2.
    for (int p : {2, 3}) {
        const PlayerRecord& r = players[p - 1];
        EXPECT_EQ(r.active, 1) << p;
        EXPECT_EQ(r.x, 0) << p;
        EXPECT_EQ(r.y, 1) << p;
        EXPECT_EQ(r.facing, 4) << p;
        EXPECT_EQ(r.frame, 2) << p;
    }
    EXPECT_EQ(players[0].active, 0) << "the local player is not touched";
    EXPECT_EQ(players[3].active, 0);
    EXPECT_EQ(players[3].x, 55);
}

TEST(NetworkSession, LeaveClosesEveryConnectionAndEmptiesEverySlot) {
    // This test does without the Gathering fixture, so it starts and stops the library itself.
    ASSERT_EQ(netlib_start(), 0);
    ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    PlayerTable players{};
    NetGame game;
    net_game_init(game, &players);
    game.listen_conn = conn_open(DRIVER_ID_LOCAL_HOST, "40");
    std::array<NetConn*, 3> opened{};
    // Fills slots 0, 1 and 6, for players 2, 3 and 8. The gap shows that leaving goes through the
    // whole table and does not stop at the first empty slot.
    for (size_t i = 0; i < opened.size(); i++)
        game.player_conns[i == 2 ? 6 : i] = opened[i] = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_EQ(begin_network_game(game, 8), 0);
    // Leaving empties the game's own pointers, so copies are kept here and in opened to ask about
    // the connections afterwards.
    NetConn* listener = game.listen_conn;

    leave_network_game(game);
    EXPECT_EQ(game.player_count, 0);
    for (int p = 2; p <= 8; p++)
        EXPECT_EQ(players[p - 1].active, 0) << p;
    EXPECT_EQ(game.listen_conn, nullptr);
    for (NetConn* c : game.player_conns)
        EXPECT_EQ(c, nullptr);
    // conn_close answers 0 for an open connection and -1 for one already closed, so a second close
    // tells whether leaving really closed it or just emptied the slot.
    for (NetConn* c : opened)
        EXPECT_EQ(conn_close(c), -1) << "closed by leave_network_game";
    EXPECT_EQ(conn_close(listener), -1);

    leave_network_game(game);  // nothing left to close: nothing happens
    EXPECT_EQ(game.player_count, 0);
    netlib_stop();
}

}  // namespace
