// The search for games without a second host: the query and reply codec,
// the reply limits under a chosen clock, a serving game's reply, answers
// and searches over 127.0.0.1 on a port of the test's own, and host names
// in a typed address.
#include "net/datagram_socket.h"
#include "net/interface_addresses.h"
#include "net/discovery_settings.h"
#include "net/internet_driver.h"
#include "net/netlib.h"
#include "netplay/discovery_answer.h"
#include "netplay/discovery_message.h"
#include "netplay/discovery_search.h"
#include "netplay/game_discovery.h"
#include "netplay/host_address.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

DiscoveryReply sample_reply() {
    DiscoveryReply r;
    r.token = 0xA1B2C3D4u;
    r.protocol = GAME_PROTOCOL_VERSION;
    r.game_port = 24795;
    r.joined = 2;
    r.expected = 3;
    r.started = 1;
    std::snprintf(r.host_name, sizeof r.host_name, "Ann");
    std::snprintf(r.map_name, sizeof r.map_name, "meadow.map");
    return r;
}

// Compares with EXPECT throughout, so one run reports each field that differs. The names are
// compared up to their NUL; bytes behind it do not count.
void expect_same(const DiscoveryReply& a, const DiscoveryReply& b, const std::string& what) {
    EXPECT_EQ(a.token, b.token) << what;
    EXPECT_EQ(a.protocol, b.protocol) << what;
    EXPECT_EQ(a.game_port, b.game_port) << what;
    EXPECT_EQ(a.joined, b.joined) << what;
    EXPECT_EQ(a.expected, b.expected) << what;
    EXPECT_EQ(a.started, b.started) << what;
    EXPECT_STREQ(a.host_name, b.host_name) << what;
    EXPECT_STREQ(a.map_name, b.map_name) << what;
}

TEST(DiscoveryCodec, QueryRoundTripAndLayout) {
    uint8_t q[DISCOVERY_QUERY_SIZE];
    // Four different bytes in the token show the order on the wire: the lowest, 0x04, lands at
    // offset 8 and the highest, 0x01, at offset 11.
    discovery_query_put(q, 0x01020304u);
    EXPECT_EQ(std::memcmp(q, "PLMQ", 4), 0);
    EXPECT_EQ(q[4], 1);
    EXPECT_EQ(q[8], 0x04);  // low byte first
    EXPECT_EQ(q[11], 0x01);
    // The token ends at byte 11, so the padding runs from 12 to the end. It has to be zero because
    // the reader refuses a query with a padding byte set.
    for (int i = 12; i < DISCOVERY_QUERY_SIZE; i++)
        ASSERT_EQ(q[i], 0) << "padding byte " << i;
    uint32_t token = 0;
    // The reader takes the exact size of a query; one byte more or less is refused, as the
    // malformed cases check.
    ASSERT_TRUE(discovery_query_get(q, sizeof q, &token));
    EXPECT_EQ(token, 0x01020304u);
}

TEST(DiscoveryCodec, ReplyRoundTrips) {
    struct Case {
        const char* what;
        DiscoveryReply reply;
    };
    DiscoveryReply gathering = sample_reply();
    gathering.started = 0;
    gathering.joined = 1;
    DiscoveryReply longest = sample_reply();
    // The fill overwrites the NUL that ended "Ann", so the terminator is set by hand on the next
    // line. The text takes EXT_TEXT_CHARS characters and the array holds one more for the NUL.
    std::memset(longest.host_name, 'h', EXT_TEXT_CHARS);
    longest.host_name[EXT_TEXT_CHARS] = '\0';
    std::memset(longest.map_name, 'm', EXT_TEXT_CHARS);
    longest.map_name[EXT_TEXT_CHARS] = '\0';
    // 65535 and 0xFFFFFFFF are the largest values that 16 and 32 bits hold, so a field written too
    // narrow would come back changed.
    longest.game_port = 65535;
    longest.token = 0xFFFFFFFFu;
    DiscoveryReply empty_names = sample_reply();
    empty_names.host_name[0] = '\0';
    empty_names.map_name[0] = '\0';
    const Case cases[] = {{"a running game", sample_reply()},
                          {"a gathering game", gathering},
                          {"36-character names, the largest numbers", longest},
                          {"no names", empty_names}};
    // Each reply is written to bytes and read into a fresh object, so a field that the writer or
    // the reader leaves out shows up as a difference from the original.
    for (const Case& c : cases) {
        uint8_t bytes[DISCOVERY_REPLY_SIZE];
        discovery_reply_put(bytes, c.reply);
        DiscoveryReply back;
        ASSERT_TRUE(discovery_reply_get(bytes, sizeof bytes, back)) << c.what;
        expect_same(back, c.reply, c.what);
    }
}

TEST(DiscoveryCodec, ReplyTextsFromTheWireAreFiltered) {
    uint8_t bytes[DISCOVERY_REPLY_SIZE];
    discovery_reply_put(bytes, sample_reply());
    // Offset 1 of the host name is the first n of "Ann". One unprintable byte becomes one question
    // mark, so the text keeps its length and reads "A?n".
    bytes[DR_HOST_NAME_AT + 1] = 0x07;  // a bell in "Ann"
    // With the whole field filled, the reader cannot rely on a NUL from the sender. It has to stop
    // after EXT_TEXT_CHARS bytes and end the text itself, giving exactly that many question marks.
    std::memset(bytes + DR_MAP_NAME_AT, 0xFF, EXT_TEXT_CHARS);  // no NUL at all
    DiscoveryReply back;
    ASSERT_TRUE(discovery_reply_get(bytes, sizeof bytes, back));
    EXPECT_STREQ(back.host_name, "A?n");
    EXPECT_EQ(std::string(back.map_name), std::string(EXT_TEXT_CHARS, '?'));
}

// Every change below makes the bytes no query, or no reply.
TEST(DiscoveryCodec, MalformedQueriesAndRepliesAreRefused) {
    // A case changes either one byte of a well-formed message or only the length told to the
    // reader, so just one check can be the reason for the refusal.
    struct Bad {
        const char* what;
        int at;       // byte changed; -1: none
        uint8_t value;
        int length;   // length handed to the reader
    };
    // Setting byte 3 to R turns PLMQ into PLMR, the start the garbage test uses for replies. Both
    // the first and the last padding byte are tried, so a check that stops short of the end would
    // be noticed.
    const Bad queries[] = {
        {"one byte short", -1, 0, DISCOVERY_QUERY_SIZE - 1},
        {"one byte long", -1, 0, DISCOVERY_QUERY_SIZE + 1},
        {"empty", -1, 0, 0},
        {"a reply's length", -1, 0, DISCOVERY_REPLY_SIZE},
        {"another magic", 3, 'R', DISCOVERY_QUERY_SIZE},
        {"version 2", DQ_VERSION_AT, 2, DISCOVERY_QUERY_SIZE},
        {"a reserved byte set", 6, 1, DISCOVERY_QUERY_SIZE},
        {"the first padding byte set", DQ_PADDING_AT, 1, DISCOVERY_QUERY_SIZE},
        {"the last padding byte set", DISCOVERY_QUERY_SIZE - 1, 0x80, DISCOVERY_QUERY_SIZE},
    };
    for (const Bad& b : queries) {
        // One byte more than a query, set to zero, so that the case of one byte too many stays
        // inside the array and differs from a good query by its length alone.
        uint8_t q[DISCOVERY_QUERY_SIZE + 1] = {};
        discovery_query_put(q, 7);
        if (b.at >= 0)
            q[b.at] = b.value;
        // 99 is neither the token written, 7, nor zero, so a reader that stores the token before
        // it has finished checking is caught.
        uint32_t token = 99;
        EXPECT_FALSE(discovery_query_get(q, b.length, &token)) << b.what;
        EXPECT_EQ(token, 99u) << b.what << ": the token is left alone";
    }
    const Bad replies[] = {
        {"one byte short", -1, 0, DISCOVERY_REPLY_SIZE - 1},
        {"one byte long", -1, 0, DISCOVERY_REPLY_SIZE + 1},
        {"another magic", 0, 'X', DISCOVERY_REPLY_SIZE},
        {"version 0", DR_VERSION_AT, 0, DISCOVERY_REPLY_SIZE},
        {"an unknown flag", DR_FLAGS_AT, 2, DISCOVERY_REPLY_SIZE},
        {"reserved byte 6 set", 6, 1, DISCOVERY_REPLY_SIZE},
        {"reserved byte 18 set", 18, 1, DISCOVERY_REPLY_SIZE},
        {"the last reserved byte set", DISCOVERY_REPLY_SIZE - 1, 1, DISCOVERY_REPLY_SIZE},
    };
    for (const Bad& b : replies) {
        // The spare zero byte serves the case of one byte too long, as in the query loop above.
        uint8_t r[DISCOVERY_REPLY_SIZE + 1] = {};
        discovery_reply_put(r, sample_reply());
        if (b.at >= 0)
            r[b.at] = b.value;
        DiscoveryReply back;
        EXPECT_FALSE(discovery_reply_get(r, b.length, back)) << b.what;
        // The bytes carry joined = 2 while a fresh reply holds 0, so a 2 here would mean that
        // fields were copied before the checks were done.
        EXPECT_EQ(back.joined, 0) << b.what << ": nothing is taken from it";
    }
    // A query is no reply and a reply no query.
    uint8_t q[DISCOVERY_QUERY_SIZE];
    // Each message is handed over with the length the other reader expects, so the length cannot
    // be what refuses it; the content has to. The reply is therefore written into a zeroed array
    // of a query's size.
    discovery_query_put(q, 1);
    DiscoveryReply back;
    EXPECT_FALSE(discovery_reply_get(q, DISCOVERY_REPLY_SIZE, back));
    uint8_t r[DISCOVERY_QUERY_SIZE] = {};
    discovery_reply_put(r, sample_reply());
    EXPECT_FALSE(discovery_query_get(r, DISCOVERY_QUERY_SIZE, nullptr));
}

TEST(DiscoveryCodec, GarbageIsNeitherQueryNorReply) {
    // A fixed seed gives the same bytes on each run, so the round number in a failure is enough to
    // reproduce it.
    uint32_t seed = 12345;
    uint8_t bytes[DISCOVERY_QUERY_SIZE];
    // In every four rounds the first starts like a query, the third like a reply, and the second
    // and fourth are random from the first byte.
    for (int round = 0; round < 2000; round++) {
        for (uint8_t& b : bytes) {
            seed = seed * 1103515245u + 12345u;
            // The byte comes from bits 16 to 23, since the low bits of such a generator repeat
            // after short periods.
            b = static_cast<uint8_t>(seed >> 16);
        }
        // Most rounds keep a valid start, so that the later checks are reached.
        if (round % 2 == 0)
            std::memcpy(bytes, round % 4 == 0 ? "PLMQ\x01" : "PLMR\x01", 5);
        DiscoveryReply reply;
        EXPECT_FALSE(discovery_query_get(bytes, sizeof bytes, nullptr)) << round;
        EXPECT_FALSE(discovery_reply_get(bytes, DISCOVERY_REPLY_SIZE, reply)) << round;
    }
}

// Drives discovery_allow with a clock of the test's own, so no socket and no waiting is involved.
// Three separate answers are used so that the counts of one part do not eat into the bounds of the
// next.
TEST(DiscoveryLimits, EachSourceAndAllTogetherAreBounded) {
    DiscoveryAnswer answer;
    const uint32_t ann = 0x0A000001, bob = 0x0A000002;
    int now = 5000;
    // These replies fall at 5000 to 5003 and use up ann's share. Her second is counted from 5000:
    // at 5999 she is still refused, at 6000 she is answered again.
    for (int i = 0; i < DISCOVERY_REPLIES_PER_SOURCE; i++)
        EXPECT_TRUE(discovery_allow(answer, ann, now + i)) << i;
    EXPECT_FALSE(discovery_allow(answer, ann, now + 10)) << "the fifth within the second";
    EXPECT_TRUE(discovery_allow(answer, bob, now + 10)) << "another source has its own count";
    EXPECT_FALSE(discovery_allow(answer, ann, now + 999));
    EXPECT_TRUE(discovery_allow(answer, ann, now + 1000)) << "a new second";

    // Many sources: the count of all together stops at its bound.
    DiscoveryAnswer many;
    int allowed = 0;
    // 200 sources ask once each at the same moment, so no source reaches its own bound and only
    // the common one can refuse. This needs DISCOVERY_REPLIES_PER_SECOND to be below 200.
    for (uint32_t host = 1; host <= 200; host++)
        allowed += discovery_allow(many, 0x0A010000 + host, now) ? 1 : 0;
    EXPECT_EQ(allowed, DISCOVERY_REPLIES_PER_SECOND);

    // A source forgotten for newer ones starts afresh, never above its bound.
    DiscoveryAnswer churn;
    for (int i = 0; i < DISCOVERY_REPLIES_PER_SOURCE; i++)
        ASSERT_TRUE(discovery_allow(churn, ann, now));
    // As many new sources as are remembered push ann out, although her share is spent. All of it
    // happens within 2 ms, so the common bound must have room for DISCOVERY_SOURCES replies plus
    // two full shares of one source; raising the number of sources alone can break this test.
    for (uint32_t host = 1; host <= DISCOVERY_SOURCES; host++)
        ASSERT_TRUE(discovery_allow(churn, 0x0A020000 + host, now + 1));
    int again = 0;
    // Ten attempts are more than one share. Being forgotten gives ann a single new share, and the
    // remaining attempts are refused.
    for (int i = 0; i < 10; i++)
        again += discovery_allow(churn, ann, now + 2) ? 1 : 0;
    EXPECT_EQ(again, DISCOVERY_REPLIES_PER_SOURCE);
}

// A game record with players 1 to 3 and connections that look connected.
struct GameView {
    // The game is given a pointer to the table beside it, so a GameView has to stay where it was
    // built; the tests make a new one for each case.
    NetGame game;
    PlayerTable table{};
    NetConn seats[REMOTE_SLOT_COUNT]{};
    GameView() {
        net_game_init(game, &table);
        // The connections only look connected. A seat counts for the game once a test puts its
        // address into player_conns.
        for (NetConn& c : seats)
            c.status = CONN_CONNECTED;
    }
};

TEST(GameDiscovery, ReplySaysWhoHasJoinedOfHowMany) {
    // The reply takes its game port from this setting, which is shared by the whole process. It is
    // put back at the end of the test, and the loop uses only EXPECT so that a failed case still
    // gets there.
    ASSERT_EQ(netlib_set_default_port(24795), NET_OK);
    // Joined is the host, if it plays, plus the seated players, less a silent one: 1 + 2 - 1 = 2.
    // Expected is the gathering count before the start and the player count after it. A server
    // that plays no one leaves its own place out, so a count of 8 gives 7.
    struct Case {
        const char* what;
        int host_plays;    // player 1 active
        int running;       // player count while the game runs; 0 gathering
        int gathering;     // count gathered for
        int seated;        // seats 2.. with a connection
        int silent_seat;   // a seat whose player is silent (0: none)
        int joined, expected, started;
    } cases[] = {
        {"a game gathering 3, nobody yet", 1, 0, 3, 0, 0, 1, 3, 0},
        {"a game gathering 4, one joined", 1, 0, 4, 1, 0, 2, 4, 0},
        {"a running game of 3, all in", 1, 3, 0, 2, 0, 3, 3, 1},
        {"a running game, one silent", 1, 3, 0, 2, 3, 2, 3, 1},
        {"a server of 2 seats, nobody", 0, 3, 0, 0, 0, 0, 2, 1},
        {"a server of 7 seats, two in", 0, 8, 0, 2, 0, 2, 7, 1},
    };
    for (const Case& c : cases) {
        GameView v;
        v.table[0].active = static_cast<int16_t>(c.host_plays);
        v.game.gathering_count = c.gathering;
        for (int i = 0; i < c.seated; i++)
            v.game.player_conns[i] = &v.seats[i];
        // silent_seat is a player's number, while peers starts at the first remote player, hence
        // the subtraction. The seat has to be one of those seated, or the joined count would not
        // drop.
        if (c.silent_seat != 0)
            v.game.peers[c.silent_seat - FIRST_REMOTE_PLAYER].silent = 1;
        v.game.player_count = static_cast<int16_t>(c.running);
        const DiscoveryReply r = discovery_reply_of(v.game);
        EXPECT_EQ(r.joined, c.joined) << c.what;
        EXPECT_EQ(r.expected, c.expected) << c.what;
        EXPECT_EQ(r.started, c.started) << c.what;
        EXPECT_EQ(r.game_port, 24795) << c.what;
        v.game.player_count = 0;
    }
    netlib_set_default_port(24785);
}

TEST(GameDiscovery, NamesOfHostAndMap) {
    // A name given when discovery is opened comes before the player's own, and UNNAMED_HOST stands
    // in when both are empty. An empty map name is shown as START_UP_MAP_NAME. Bytes that cannot
    // be printed become question marks here too, before the reply is ever written to the wire.
    struct Case {
        const char* what;
        const char* record_name;
        const char* host_name;
        const char* map_name;
        const char* host_shown;
        const char* map_shown;
    } cases[] = {
        {"the player's own name", "Ann", "", "", "Ann", START_UP_MAP_NAME},
        {"a name given", "Ann", "pelmira-server", "meadow.map", "pelmira-server", "meadow.map"},
        {"no name anywhere", "", "", "x.map", UNNAMED_HOST, "x.map"},
        {"unprintable bytes", "A\tn", "", "m\x01p", "A?n", "m?p"},
    };
    for (const Case& c : cases) {
        GameView v;
        std::snprintf(v.table[0].name, sizeof v.table[0].name, "%s", c.record_name);
        // Port 0: the names are kept, no socket is needed.
        net_game_open_discovery(v.game, 0, c.host_name, c.map_name);
        const DiscoveryReply r = discovery_reply_of(v.game);
        EXPECT_STREQ(r.host_name, c.host_shown) << c.what;
        EXPECT_STREQ(r.map_name, c.map_shown) << c.what;
        net_game_close_discovery(v.game);
    }
}

TEST(GameDiscovery, WorldKeepsTheMapFilesName) {
    World world;
    // Only what follows the last slash is kept, so the host's folders do not go out with a reply.
    world_set_map_name(world, "/home/ann/.pelmira/maps/meadow.map");
    EXPECT_STREQ(world.map_name, "meadow.map");
    // A name without a slash is kept whole and replaces the longer one before it, with nothing
    // left of the old text.
    world_set_map_name(world, "plain.map");
    EXPECT_STREQ(world.map_name, "plain.map");
    world_reset(world);
    EXPECT_STREQ(world.map_name, "");
}

// A datagram socket on 127.0.0.1 of the test's own.
struct Asker {
    DatagramSocket sock;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide. The
    // check is an EXPECT because ASSERT returns from the function, which a constructor does not
    // allow.
    Asker() { EXPECT_EQ(datagram_open(0, &sock), NET_OK); }
    ~Asker() { datagram_close(&sock); }
    // Every datagram that comes within ms: their lengths.
    std::vector<int> lengths_within(int ms, DiscoveryReply* last = nullptr) {
        std::vector<int> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Listens for the full time even after a reply has come. That way an empty result means
        // silence throughout, and a second reply that should not exist is counted.
        while (std::chrono::steady_clock::now() < end) {
            if (datagram_wait(sock, 10000) <= 0)
                continue;
            // Larger than a query, so a reply that has grown too long is measured at its length
            // and not cut down to the allowed one.
            uint8_t in[512];
            const int n = datagram_receive(sock, in, sizeof in, nullptr, nullptr);
            // Being told that something waits does not guarantee a datagram to read, so this goes
            // back to waiting. A datagram of length 0 is a different result and is counted.
            if (n == DATAGRAM_NONE)
                continue;
            got.push_back(n);
            // The result is ignored, as the lengths are what is collected; a caller that passes
            // last has to compare the fields to know that a reply was decoded.
            if (last != nullptr)
                discovery_reply_get(in, n, *last);
        }
        return got;
    }
};

// An answer polled on a thread of its own every 10 ms, as a tick would.
struct PolledAnswer {
    // The poller thread works on answer and about without a lock. While it runs, a test may read
    // about but must leave answer's counters alone and change neither.
    DiscoveryAnswer answer;
    DiscoveryReply about = sample_reply();
    std::atomic<bool> stop{false};
    std::thread poller;
    int port = 0;
    PolledAnswer() {
        EXPECT_EQ(netlib_start(), NET_OK);
        EXPECT_EQ(datagram_open(0, &answer.sock), NET_OK);
        port = datagram_port(answer.sock);
        // Started last, when the socket is open and the port is known, since the thread uses the
        // members at once. It holds this, so the object must stay in place until the thread has
        // ended.
        poller = std::thread([this] {
            while (!stop) {
                discovery_answer_poll(answer, about, netlib_clock());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    // Stops the polls; the counters may be read after it.
    void halt() {
        stop = true;
        // A test may call halt before the destructor does, and a thread can be joined only once.
        // The join also makes the counters written by the thread visible to the caller.
        if (poller.joinable())
            poller.join();
    }
    ~PolledAnswer() {
        // The thread has to be gone before the socket is closed, or a poll could still be using
        // it.
        halt();
        discovery_answer_close(answer);
    }
};

TEST(DiscoveryAnswerLocal, AnswersAQueryWithASmallerReplyAndMalformedOnesNot) {
    PolledAnswer server;
    Asker asker;
    uint8_t bad[DISCOVERY_QUERY_SIZE + 8];
    discovery_query_put(bad, 1);
    // The content is that of a good query and only the length is wrong. These four and the one
    // with a padding byte set make up the five malformed ones counted at the end.
    const int bad_lengths[] = {0, 1, DISCOVERY_QUERY_SIZE - 1, DISCOVERY_QUERY_SIZE + 8};
    for (int length : bad_lengths)
        ASSERT_EQ(datagram_send(asker.sock, bad, length, LOOPBACK_HOST, server.port), NET_OK);
    bad[DQ_PADDING_AT + 3] = 9;
    ASSERT_EQ(datagram_send(asker.sock, bad, DISCOVERY_QUERY_SIZE, LOOPBACK_HOST, server.port), NET_OK);
    EXPECT_TRUE(asker.lengths_within(300).empty()) << "a malformed query gets no reply";

    uint8_t query[DISCOVERY_QUERY_SIZE];
    discovery_query_put(query, 0x5150u);
    // Five malformed queries came before this one, more than the four replies a source gets in a
    // second. That it is answered shows that they did not use up the source's share.
    ASSERT_EQ(datagram_send(asker.sock, query, sizeof query, LOOPBACK_HOST, server.port), NET_OK);
    DiscoveryReply got;
    const std::vector<int> lengths = asker.lengths_within(300, &got);
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_EQ(lengths[0], DISCOVERY_REPLY_SIZE);
    EXPECT_LE(lengths[0], DISCOVERY_QUERY_SIZE);
    // The reply is what the server was told to say, except for the token, which is copied from the
    // query so that the asker can match the two.
    DiscoveryReply expected = server.about;
    expected.token = 0x5150u;
    expect_same(got, expected, "the reply");
    server.halt();
    EXPECT_EQ(server.answer.malformed, 5u);
    EXPECT_EQ(server.answer.queries, 1u);
}

TEST(DiscoveryAnswerLocal, AFloodFromOneSourceGetsBoundedReplies) {
    PolledAnswer server;
    Asker asker;
    uint8_t query[DISCOVERY_QUERY_SIZE];
    discovery_query_put(query, 3);
    // The results of the sends are not checked, because some of a burst may be lost; a single
    // query that arrives is enough for the lower bound.
    for (int i = 0; i < 300; i++)
        datagram_send(asker.sock, query, sizeof query, LOOPBACK_HOST, server.port);
    // Listening for less than a second keeps a second share of replies from beginning, so the
    // upper bound is one share.
    const std::vector<int> lengths = asker.lengths_within(700);
    // All 300 are read well within one second: one second's replies.
    EXPECT_GE(lengths.size(), 1u);
    EXPECT_LE(lengths.size(), static_cast<size_t>(DISCOVERY_REPLIES_PER_SOURCE));
    for (int n : lengths)
        EXPECT_LE(n, DISCOVERY_QUERY_SIZE);
}

// The server's tick runs for every packet; the socket is read at most
// once a tick, and a query waits in it meanwhile.
TEST(DiscoveryAnswerLocal, ReadsTheSocketAtMostOnceInATick) {
    ASSERT_EQ(netlib_start(), NET_OK);
    // No thread here: the test calls the poll itself and passes the time, so the steps do not
    // depend on how fast the machine is.
    DiscoveryAnswer answer;
    ASSERT_EQ(datagram_open(0, &answer.sock), NET_OK);
    const int port = datagram_port(answer.sock);
    Asker asker;
    uint8_t query[DISCOVERY_QUERY_SIZE];
    discovery_query_put(query, 7);
    const DiscoveryReply about = sample_reply();
    struct Step {
        bool query_first;  // a query is sent and waits before the poll
        int now;
        int replies;
        bool waits_after;  // a query is still in the socket
    } steps[] = {
        {true, 1000, 1, false},  // the first look reads
        {true, 1005, 0, true},   // within the tick: no read
        {false, 1009, 0, true},
        {false, 1010, 1, false},  // a tick later the waiting query is answered
        {true, 1011, 0, true},
        {false, 500, 1, false},  // a clock that went back reads at once
    };
    // After the read at 1000, the polls at 1005 and 1009 come too early and the one at 1010 is a
    // full 10 ms later. At 500 the difference is negative, and waiting for the clock to catch up
    // would leave queries unanswered for a long time.
    for (const Step& step : steps) {
        if (step.query_first) {
            ASSERT_EQ(datagram_send(asker.sock, query, sizeof query, LOOPBACK_HOST, port), NET_OK);
            // Waits until the query is really in the socket. Otherwise a step that expects no
            // reply could pass just because the query had not arrived yet.
            ASSERT_GT(datagram_wait(answer.sock, 2000000), 0);
        }
        EXPECT_EQ(discovery_answer_poll(answer, about, step.now), step.replies) << "at " << step.now;
        EXPECT_EQ(datagram_wait(answer.sock, 0) > 0, step.waits_after) << "a query waits at " << step.now;
    }
    // Three queries were sent and each was read once: the early polls left them waiting and lost
    // none.
    EXPECT_EQ(answer.queries, 3u);
    discovery_answer_close(answer);
}

// Stands in for the search's own list of targets, so the queries stay on this machine. It writes
// nothing when there is no room and returns how many addresses it wrote.
int loopback_only(uint32_t* out, int max) {
    if (max < 1)
        return 0;
    out[0] = LOOPBACK_HOST;
    return 1;
}

TEST(DiscoverySearchLocal, FindsTheGameOnceAndShowsItsLine) {
    PolledAnswer server;
    FoundGame games[FOUND_GAMES_MAX];
    SearchHooks hooks;
    hooks.targets = loopback_only;
    const auto start = std::chrono::steady_clock::now();
    // The search asks on the answer's discovery port, chosen by the system, while the address
    // shown to the player carries the game port 24795 from the reply.
    const int found = search_for_games(server.port, 400, games, FOUND_GAMES_MAX, hooks);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(found, 1);
    EXPECT_EQ(games[0].host, LOOPBACK_HOST);
    EXPECT_STREQ(games[0].reply.host_name, "Ann");
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << "the search ends on time";
    char line[FOUND_GAME_TEXT_SIZE];
    found_game_text(games[0], line, sizeof line);
    EXPECT_STREQ(line, "Ann's game  127.0.0.1:24795  2 of 3");
    char address[NET_ADDRESS_SIZE];
    found_game_address(games[0], address, sizeof address);
    EXPECT_STREQ(address, "127.0.0.1:24795");
}

TEST(DiscoverySearchLocal, NothingThereFindsNothingAndGivingUpEndsAtOnce) {
    // A port nobody answers on: this socket's own, closed again.
    DatagramSocket probe;
    ASSERT_EQ(datagram_open(0, &probe), NET_OK);
    const int port = datagram_port(probe);
    datagram_close(&probe);
    FoundGame games[4];
    SearchHooks hooks;
    hooks.targets = loopback_only;
    EXPECT_EQ(search_for_games(port, 200, games, 4, hooks), 0);
    // Asks to stop from the first call on. With 5000 ms allowed, ending within 500 shows that the
    // hook is looked at during the search and not only at its end.
    hooks.give_up = [] { return 1; };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(search_for_games(port, 5000, games, 4, hooks), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(DiscoverySettings, PortFromTheConfigurationFile) {
    const std::string path = testing::TempDir() + "discovery_netlib.cfg";
    struct Case {
        const char* text;
        int port;
    } cases[] = {
        {"[discovery]\nport = 24800\n", 24800},
        {"[internet]\nport = 24900\n", DEFAULT_DISCOVERY_PORT},
        {"[discovery]\nport = 0\n", DEFAULT_DISCOVERY_PORT},
        {"[discovery]\nport = 70000\n", DEFAULT_DISCOVERY_PORT},
        {"[discovery]\nport = lots\n", DEFAULT_DISCOVERY_PORT},
    };
    for (const Case& c : cases) {
        // The port is shared by the process and a file without a usable value leaves it alone.
        // Without this reset, the second case would still see 24800 from the first.
        netlib_set_discovery_port(DEFAULT_DISCOVERY_PORT);
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(c.text, f);
        std::fclose(f);
        // A value out of range or not a number does not make the reading fail; the file counts as
        // read and the port keeps its value.
        ASSERT_EQ(netlib_read_config(path.c_str()), CONFIG_READ);
        EXPECT_EQ(netlib_discovery_port(), c.port) << c.text;
    }
    // 0 and 65536 lie just outside the valid ports. Both are refused and the setting keeps the
    // default, which is also what later tests find.
    EXPECT_EQ(netlib_set_discovery_port(0), NET_FAILED);
    EXPECT_EQ(netlib_set_discovery_port(65536), NET_FAILED);
    EXPECT_EQ(netlib_discovery_port(), DEFAULT_DISCOVERY_PORT);
}

TEST(HostAddress, WhatCountsAsAHostName) {
    struct Case {
        const char* typed;
        bool name;
    } cases[] = {
        {"localhost", true},     {"lanbox:24790", true},   {"my-pc.lan", true},  {"127.0.0.1", false},
        {"127.0.0.1:9", false},  {":24785", false},        {"", false},          {" ", false},
        {"1.2.3", false},        {"host name", false},     {"a_b", false},       {"10.0.0.1x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(address_names_host(c.typed), c.name) << "'" << c.typed << "'";
}

int progress_calls = 0;

TEST(HostAddress, LocalhostResolvesAndABadNameDoesNot) {
    SetupHooks hooks{};
    // Counts the call and returns 0, so the lookup goes on.
    hooks.progress = [] { return ++progress_calls, 0; };
    char out[NET_ADDRESS_SIZE];
    struct Case {
        const char* typed;
        int result;
        const char* out;
    } cases[] = {
        {"localhost", SETUP_OK, "127.0.0.1"},
        {"localhost:24790", SETUP_OK, "127.0.0.1:24790"},
        {"10.1.2.3:77", SETUP_OK, "10.1.2.3:77"},  // taken as typed
        {"nosuchhost.invalid", SETUP_UNKNOWN_HOST, nullptr},
        {"nosuchhost.invalid:24785", SETUP_UNKNOWN_HOST, nullptr},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so the address from the case before cannot pass for this one's
        // result.
        std::snprintf(out, sizeof out, "unchanged");
        EXPECT_EQ(resolve_host_address(c.typed, out, sizeof out, hooks), c.result) << c.typed;
        if (c.out != nullptr) {
            EXPECT_STREQ(out, c.out) << c.typed;
        }
    }
    // Four of the five cases need a lookup, two for localhost and two for the unknown name; the
    // numeric address needs none. The ending .invalid is reserved and never resolves in the public
    // name system.
    EXPECT_GE(progress_calls, 4) << "a progress call per name looked up";

    // The words the player reads, with the name in them.
    char words[256];
    setup_notice_text_about(NOTICE_UNKNOWN_HOST, "nosuchhost.invalid", words, sizeof words);
    EXPECT_NE(std::strstr(words, "nosuchhost.invalid"), nullptr) << words;
    EXPECT_NE(std::strstr(words, "does not resolve"), nullptr) << words;
    EXPECT_EQ(std::strstr(words, "Error"), nullptr) << words;
}

TEST(HostAddress, GivingUpEndsTheWait) {
    SetupHooks hooks{};
    hooks.give_up = [] { return 1; };
    char out[NET_ADDRESS_SIZE];
    // A name the resolver must ask the network about; given up at once.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(resolve_host_address("nosuchhost.invalid", out, sizeof out, hooks), SETUP_GIVEN_UP);
    // The limit is far below what a slow name server can take, so waiting for the lookup to finish
    // would be noticed on a network where it is slow.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

}  // namespace
