// What the server and the bot print.
#include "tools/bot/bot_report.h"
#include "tools/bot/json_line.h"
#include "tools/server/server_log.h"
#include "tools/server/server_watch.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonLine, NumbersAndEscapedTexts) {
    EXPECT_EQ(JsonLine().number("t", -5).text("kind", "a\"b\\c\n\x01").str(),
              R"({"t":-5,"kind":"a\"b\\c\u000a\u0001"})");
    EXPECT_EQ(JsonLine().str(), "{}");
}

TEST(SeenLog, PrintsEachPlayerOnceAndThenOnlyChanges) {
    // The players are shared state outside this test. The zeros expected for players 2 and 3 below
    // hold only because of this reset.
    world_reset();
    player(1).active = 1;
    player(1).x = -6;
    player(1).y = 1;
    player(1).facing = 4;
    player(1).frame = 3;
    player(2).active = 1;
    player(3).active = 0;
    SeenLog log;
    std::string out;
    // The log remembers between calls what was printed for each player. The first call therefore
    // prints all three, the inactive one too, and a later call prints only a player with a field
    // that differs.
    log_changes(&log, 3, 40, &out);
    EXPECT_EQ(out,
              "{\"t\":40,\"kind\":\"self\",\"player\":1,\"slot\":1,\"active\":1,\"x\":-6,\"y\":1,\"facing\":4,\"frame\":3}\n"
              "{\"t\":40,\"kind\":\"seen\",\"player\":2,\"slot\":2,\"active\":1,\"x\":0,\"y\":0,\"facing\":0,\"frame\":0}\n"
              "{\"t\":40,\"kind\":\"seen\",\"player\":3,\"slot\":3,\"active\":0,\"x\":0,\"y\":0,\"facing\":0,\"frame\":0}\n");
    out.clear();
    log_changes(&log, 3, 50, &out);
    EXPECT_EQ(out, "");
    // Each field on its own is a change.
    player(3).frame = 5;
    log_changes(&log, 3, 60, &out);
    EXPECT_EQ(out, "{\"t\":60,\"kind\":\"seen\",\"player\":3,\"slot\":3,\"active\":0,\"x\":0,\"y\":0,\"facing\":0,\"frame\":5}\n");
    out.clear();
    player(2).active = 0;
    player(4).x = 99;  // beyond the game's players: never printed
    log_changes(&log, 3, 70, &out);
    EXPECT_EQ(out, "{\"t\":70,\"kind\":\"seen\",\"player\":2,\"slot\":2,\"active\":0,\"x\":0,\"y\":0,\"facing\":0,\"frame\":0}\n");
    out.clear();
    // Players 4 to 8 have not been printed yet, so each is due now even where nothing about it
    // changed. That makes player 8 visible as the last one.
    log_changes(&log, 99, 80, &out);  // a count beyond the table stops at its end
    EXPECT_NE(out.find("\"player\":8"), std::string::npos);
    EXPECT_EQ(out.find("\"player\":9"), std::string::npos);
}

TEST(ServerLines, EventsAndStats) {
    EXPECT_EQ(listening_line(":24785"), "listening on :24785");
    EXPECT_EQ(started_line(7), "game started with 7 seats");
    EXPECT_EQ(all_seated_line(7), "all 7 seats taken");
    EXPECT_EQ(started_line(1), "game started with 1 seat");
    EXPECT_EQ(all_seated_line(1), "the 1 seat taken");
    // The game's events, named when the player has a name.
    struct Case {
        int kind, player, value;
        const char *name, *text, *line;
    };
    const Case cases[] = {
        {NET_EVENT_JOINED, 3, 0, "", "127.0.0.1:40000", "player 3 joined from 127.0.0.1:40000"},
        {NET_EVENT_JOINED, 3, 0, "Ann", "127.0.0.1:40000", "player 3 \"Ann\" joined from 127.0.0.1:40000"},
        {NET_EVENT_LEFT, 4, 10, "", "", "player 4 silent for 10 s"},
        {NET_EVENT_LEFT, 4, 11, "Bo b", "", "player 4 \"Bo b\" silent for 11 s"},
        {NET_EVENT_BACK, 4, 0, "", "", "player 4 back"},
        {NET_EVENT_BACK, 4, 0, "Ann", "", "player 4 \"Ann\" back"},
        {NET_EVENT_CHAT, 2, 0, "Ann", "hi there", "player 2 \"Ann\": hi there"},
        {NET_EVENT_CHAT, 5, 0, "", "x", "player 5: x"},
        {NET_EVENT_REFUSED, 0, 0, "", "127.0.0.1:9", ""},
        {NET_EVENT_MAP, 0, 4000, "", "", ""},
    };
    // A refusal and a map event give an empty line. Refused joins are reported by
    // server_watch_lines instead, which names the first and counts the rest.
    for (const Case& c : cases) {
        NetEvent event;
        event.kind = c.kind;
        event.player = c.player;
        event.value = c.value;
        std::snprintf(event.name, sizeof event.name, "%s", c.name);
        std::snprintf(event.text, sizeof event.text, "%s", c.text);
        EXPECT_EQ(event_line(event), c.line);
    }
    // In the order of the printed fields: player, in, out, unacked, round trip in ms, resends,
    // silence in ms. A round trip of -1 prints as "-", and 12345 ms of silence as 12.3s.
    const ClientStats clients[] = {
        {2, 1000, 1001, 1, 3, 0, 40},
        {3, 5, 900, 16, -1, 12, 12345},
    };
    EXPECT_EQ(stats_line(clients, 2, 0),
              "stats p2 in=1000 out=1001 unacked=1 rtt=3ms resends=0 quiet=0.0s;"
              " p3 in=5 out=900 unacked=16 rtt=- resends=12 quiet=12.3s");
    // The refused part appears only when the count is not zero; the call above passes 0 and gets
    // none.
    EXPECT_EQ(stats_line(clients, 1, 7), "stats p2 in=1000 out=1001 unacked=1 rtt=3ms resends=0 quiet=0.0s; refused=7");
    EXPECT_EQ(stats_line(nullptr, 0, 0), "stats");
}

}  // namespace

namespace {

// Time goes in as an argument, so the ten-second steps are tested without waiting. Player p sits
// in slots[p - 1] but its exchange is peers[p - 2], as player 1 has no peer.
TEST(ServerWatch, AllSeatedTheFirstRefusalAndStatsEveryTenSeconds) {
    PlayerTable table{};
    NetGame game;
    net_game_init(game, &table);
    const int start = 50000;
    for (PeerExchange& peer : game.peers)
        peer.last_heard = start;
    ServerWatch watch = server_watch_start(game, 4, start);
    EXPECT_TRUE(server_watch_lines(&watch, game, start + 100).empty());

    // Players 2 to 4 of a game of 4: the last of the three seats fills.
    game.slots[1].present = 1;
    game.slots[2].present = 1;
    EXPECT_TRUE(server_watch_lines(&watch, game, start + 200).empty());
    game.slots[3].present = 1;
    std::vector<std::string> lines = server_watch_lines(&watch, game, start + 300);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "all 3 seats taken");
    EXPECT_TRUE(server_watch_lines(&watch, game, start + 400).empty()) << "told once";
    // Emptying a seat prints nothing but arms the message again, so the next filling is told as
    // news.
    game.slots[2].present = 0;
    EXPECT_TRUE(server_watch_lines(&watch, game, start + 500).empty());
    game.slots[2].present = 1;
    lines = server_watch_lines(&watch, game, start + 600);
    ASSERT_EQ(lines.size(), 1u) << "told again once the seat filled again";

    // Player 3 was last heard 700 ms before the start and player 4 1500 ms before it. At start +
    // 10000 that makes 10.7 s and 11.5 s of silence, against 10.0 s for player 2.
    game.peers[1].last_heard = start - 700;
    game.peers[2].last_heard = start - 1500;
    std::snprintf(game.last_refused, sizeof game.last_refused, "127.0.0.1:5555");
    game.refused_joins = 1;
    lines = server_watch_lines(&watch, game, start + 9950);
    ASSERT_EQ(lines.size(), 1u);
    // Compares only the start of the line, so the text after "full" may change.
    EXPECT_EQ(lines[0].rfind("refused 127.0.0.1:5555: the game is full", 0), 0u) << lines[0];

    // Further refusals only count.
    game.refused_joins = 40;
    EXPECT_TRUE(server_watch_lines(&watch, game, start + 9990).empty());
    lines = server_watch_lines(&watch, game, start + 10000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "stats p2 in=0 out=0 unacked=0 rtt=- resends=0 quiet=10.0s; p3 in=0 out=0 unacked=0 rtt=- resends=0 "
              "quiet=10.7s; p4 in=0 out=0 unacked=0 rtt=- resends=0 quiet=11.5s; refused=40");
    // The next stats are due ten seconds after the last: nothing at 19999, one line at 20000.
    EXPECT_TRUE(server_watch_lines(&watch, game, start + 19999).empty());
    EXPECT_EQ(server_watch_lines(&watch, game, start + 20000).size(), 1u);
}

// The flag tells whether the port could be had and picks the line; both name the port.
TEST(ServerLines, TheDiscoveryPortLine) {
    EXPECT_EQ(discovery_line(24786, true), "answering searches on UDP port 24786");
    EXPECT_EQ(discovery_line(24800, false), "cannot answer searches: UDP port 24800 cannot be had");
}

}  // namespace
