// The state exchange between a server and its clients, each a tick state
// of its own in this process: what goes on the wire, which blocks land in
// which records, and how the ping-pong survives silent peers, odd messages
// and sends the library refuses.
#include "netplay/net_game_front.h"
#include "netplay/network_tick.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"
#include "tests/netplay/support/tick_group.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

class TickTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    }
};

void place(NetGame& game, int16_t x, int16_t y, int16_t facing = DIR_RIGHT, int16_t frame = 2) {
    PlayerRecord& r = record(game, 1);
    r.x = x;
    r.y = y;
    r.facing = facing;
    r.frame = frame;
}

// Takes the next message off a connection by hand.
Bytes take(NetConn* conn) {
    uint8_t buffer[1024];
    const int n = conn_receive(conn, buffer, sizeof buffer);
    return n > 0 ? Bytes(buffer, buffer + n) : Bytes();
}

int16_t block_field(const Bytes& message, int block, int offset) {
    return get_le16(message.data() + block * STATE_BLOCK_SIZE + offset);
}

// A message of whole blocks, each with the given x and y and 0xEE in every
// reserved byte.
Bytes blocks_message(const std::vector<std::pair<int16_t, int16_t>>& positions, int size = -1) {
    Bytes out(size < 0 ? positions.size() * STATE_BLOCK_SIZE : size, 0xEE);
    for (size_t i = 0; i < positions.size() && (i + 1) * STATE_BLOCK_SIZE <= out.size(); i++) {
        uint8_t* b = out.data() + i * STATE_BLOCK_SIZE;
        put_le16(b + BLOCK_FRAME, 3);
        put_le16(b + BLOCK_FACING, DIR_LEFT);
        put_le16(b + BLOCK_ACTIVE, 1);
        put_le16(b + BLOCK_X, positions[i].first);
        put_le16(b + BLOCK_Y, positions[i].second);
    }
    return out;
}

// A data packet of the reliable layer holding one block at x, y 1.
Bytes states_packet(uint32_t seq, int16_t x) {
    const Bytes block = blocks_message({{x, 1}});
    return data_packet(seq, std::string(block.begin(), block.end()));
}

int send_bytes(NetConn* conn, const Bytes& bytes) { return conn_send(conn, bytes.data(), static_cast<int>(bytes.size())); }

// Messages sent on a connection whose peer has not taken anything in since
// (and so acknowledged nothing): all the messages it was sent.
int sent_unacknowledged(NetConn* conn) {
    int unacked = -1;
    conn_counts(conn, nullptr, &unacked);
    return unacked;
}

TEST_F(TickTest, TwoPlayersServerSendsFirstAndThenWaitsForTheAnswer) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 2));
    NetGame& server = group.server();
    NetGame& client = group.client(2);
    NetConn* to_client = player_conn(client, 2);
    place(server, -12, 7, DIR_LEFT, 4);
    place(client, -30, 13);

    EXPECT_EQ(net_game_tick(server), TICK_RAN);
    for (int i = 0; i < 5; i++)
        net_game_tick(server);
    EXPECT_EQ(sent_unacknowledged(player_conn(server, 2)), 1) << "the server sent again before the answer came";
    EXPECT_EQ(conn_pending(to_client), STATE_BLOCK_SIZE);

    EXPECT_EQ(net_game_tick(client), TICK_RAN);
    const PlayerRecord& seen = record(client, 2);
    EXPECT_EQ(seen.x, -12);
    EXPECT_EQ(seen.y, 7);
    EXPECT_EQ(seen.facing, DIR_LEFT);
    EXPECT_EQ(seen.frame, 4);
    EXPECT_EQ(seen.active, 1);
    EXPECT_EQ(conn_pending(player_conn(server, 2)), STATE_BLOCK_SIZE) << "the client did not answer at once";

    place(server, -18, 7);
    net_game_tick(server);
    EXPECT_EQ(record(server, 2).x, -30);
    EXPECT_EQ(record(server, 2).y, 13);
    net_game_tick(client);
    EXPECT_EQ(record(client, 2).x, -18);
}

TEST_F(TickTest, ThreePlayersEachClientGetsTheServerAndTheOtherClient) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 3));
    place(group.server(), -6, 1);
    place(group.client(2), -60, 61);
    place(group.client(3), -90, 91);
    net_game_tick(group.server());
    net_game_tick(group.client(2));
    net_game_tick(group.client(3));
    net_game_tick(group.server());

    const Bytes to_2 = take(player_conn(group.client(2), 2));
    const Bytes to_3 = take(player_conn(group.client(3), 2));
    ASSERT_EQ(to_2.size(), 200u);
    ASSERT_EQ(to_3.size(), 200u);
    EXPECT_EQ(block_field(to_2, 0, BLOCK_X), -6);
    EXPECT_EQ(block_field(to_2, 1, BLOCK_X), -90);
    EXPECT_EQ(block_field(to_2, 1, BLOCK_Y), 91);
    EXPECT_EQ(block_field(to_3, 0, BLOCK_X), -6);
    EXPECT_EQ(block_field(to_3, 1, BLOCK_X), -60);
    EXPECT_EQ(block_field(to_3, 1, BLOCK_Y), 61);
}

// 700-byte messages do not fit the local host driver's 512-byte packets:
// eight players play over the internet driver on 127.0.0.1.
TEST_F(TickTest, EightPlayersEveryClientPlacesTheOthersInServerOrder) {
    ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_WINSOCK_WIN, 8));
    place(group.server(), -6, 1);
    for (int p = 2; p <= 8; p++)
        place(group.client(p), static_cast<int16_t>(-100 * p), static_cast<int16_t>(1 + 6 * p));
    for (int round = 0; round < 2; round++) {
        net_game_tick(group.server());
        for (int p = 2; p <= 8; p++) {
            EXPECT_EQ(wait_for_message(player_conn(group.client(p), 2)), STATE_MESSAGE_MAX) << "player " << p;
            net_game_tick(group.client(p));
        }
        for (int p = 2; p <= 8; p++)
            ASSERT_EQ(wait_for_message(player_conn(group.server(), p)), STATE_BLOCK_SIZE) << "player " << p;
    }
    net_game_tick(group.server());
    for (int p = 2; p <= 8; p++) {
        EXPECT_EQ(record(group.server(), p).x, -100 * p);
        ASSERT_EQ(wait_for_message(player_conn(group.client(p), 2)), STATE_MESSAGE_MAX);
        net_game_tick(group.client(p));
    }
    // Client p: its player 2 is the server, players 3 to 8 the server's
    // players 2 to 8 without p.
    for (int p = 2; p <= 8; p++) {
        NetGame& c = group.client(p);
        EXPECT_EQ(record(c, 2).x, -6) << "client " << p;
        int n = 3;
        for (int q = 2; q <= 8; q++) {
            if (q == p)
                continue;
            EXPECT_EQ(record(c, n).x, -100 * q) << "client " << p << " player " << n;
            EXPECT_EQ(record(c, n).y, 1 + 6 * q) << "client " << p << " player " << n;
            n++;
        }
    }
    // Spelled out for the server's player 5.
    const int expected_x[] = {-6, -200, -300, -400, -600, -700, -800};
    for (int n = 2; n <= 8; n++)
        EXPECT_EQ(record(group.client(5), n).x, expected_x[n - 2]) << "player " << n;
}

// The server's first states go out before any client has announced the
// extension record, so they are plain blocks: zeros from byte 10 on. The
// client's answer carries its record, and nothing else of its buffers.
TEST_F(TickTest, BlocksOnTheWireAreLowByteFirstWithZeroReservedBytes) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 3));
    // Whatever the buffers held before must not reach the wire.
    for (NetGame* g : {&group.server(), &group.client(2)}) {
        memset(g->out, 0xAB, sizeof g->out);
        memset(g->in, 0xAB, sizeof g->in);
    }
    net_game_set_name(group.client(2), "Ann");
    place(group.server(), -1, 0x0102, DIR_LEFT, 5);
    place(group.client(2), -1, -7, DIR_RIGHT, 6);
    net_game_tick(group.server());
    const Bytes states = take(player_conn(group.client(3), 2));
    ASSERT_EQ(states.size(), 200u);
    const uint8_t head[BLOCK_RESERVED] = {5, 0, 3, 0, 1, 0, 0xFF, 0xFF, 0x02, 0x01};
    EXPECT_EQ(Bytes(states.begin(), states.begin() + BLOCK_RESERVED), Bytes(head, head + BLOCK_RESERVED));
    for (size_t i = 0; i < states.size(); i++) {
        if (i % STATE_BLOCK_SIZE >= BLOCK_RESERVED) {
            ASSERT_EQ(states[i], 0) << "byte " << i;
        }
    }

    net_game_tick(group.client(2));
    const Bytes answer = take(player_conn(group.server(), 2));
    ASSERT_EQ(answer.size(), 100u);
    EXPECT_EQ(answer[BLOCK_X], 0xFF);
    EXPECT_EQ(answer[BLOCK_X + 1], 0xFF);
    EXPECT_EQ(get_le16(answer.data() + BLOCK_Y), -7);
    PlayerExtension ext;
    ext.caps = EXT_CAN_ALL;
    strcpy(ext.name, "Ann");
    uint8_t expected[STATE_BLOCK_SIZE] = {};
    extension_put(expected, ext);
    EXPECT_EQ(Bytes(answer.begin() + BLOCK_RESERVED, answer.end()), Bytes(expected + BLOCK_RESERVED, expected + STATE_BLOCK_SIZE));
}

TEST_F(TickTest, AClientThatStopsAnsweringStopsReceivingWhileTheOtherGoesOn) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 3));
    NetGame& server = group.server();
    place(group.client(3), -66, 67);
    for (int round = 1; round <= 30; round++) {
        place(server, static_cast<int16_t>(-6 * round), 1);
        net_game_tick(server);
        net_game_tick(group.client(2));  // client 3 stays silent
    }
    EXPECT_EQ(record(group.client(2), 2).x, -180);
    EXPECT_EQ(server.peers[0].rounds, 29u);
    EXPECT_EQ(sent_unacknowledged(player_conn(server, 3)), 1) << "the silent client was sent more";
    EXPECT_EQ(record(server, 3).x, 0) << "nothing came from the silent client";

    // It answers again: first to the old states, then it is served anew.
    net_game_tick(group.client(3));
    EXPECT_EQ(record(group.client(3), 2).x, -6);
    net_game_tick(server);
    EXPECT_EQ(record(server, 3).x, -66);
    net_game_tick(group.client(3));
    EXPECT_EQ(record(group.client(3), 2).x, -180);
}

// Client 2 answers with a message of the wrong size; client 3 plays on.
TEST_F(TickTest, ServerTakesAnOddSizedAnswerAsAnAnswerWithoutApplyingIt) {
    const struct Case {
        int size;
        uint32_t discarded;
    } cases[] = {{300, 1}, {101, 1}, {50, 0}, {99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TickGroup group;
        ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 3));
        NetGame& server = group.server();
        NetConn* c2 = player_conn(group.client(2), 2);
        place(group.client(2), -20, 21);
        place(group.client(3), -30, 31);
        net_game_tick(server);
        ASSERT_EQ(take(c2).size(), 200u);
        ASSERT_EQ(send_bytes(c2, blocks_message({{-99, -99}, {-99, -99}, {-99, -99}}, c.size)), 0);
        net_game_tick(group.client(3));
        net_game_tick(server);
        EXPECT_EQ(record(server, 2).x, 0) << "an odd message was applied";
        EXPECT_EQ(record(server, 3).x, -30);
        EXPECT_EQ(server.peers[0].discarded, c.discarded);
        EXPECT_EQ(conn_pending(c2), 200) << "the exchange with client 2 stopped";
        net_game_tick(group.client(2));
        net_game_tick(server);
        EXPECT_EQ(record(server, 2).x, -20);
    }
}

// The test plays the server by hand against one client of three players.
TEST_F(TickTest, ClientAppliesOnlyWholeBlocksAndAlwaysAnswers) {
    const struct Case {
        int size;
        int applied;  // blocks applied, to players 2 on
        uint32_t discarded;
    } cases[] = {{500, 0, 1}, {201, 0, 1}, {150, 1, 0}, {60, 0, 0}, {200, 2, 0}};
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 3));
    NetGame& client = group.client(2);
    NetConn* to_client = player_conn(group.server(), 2);
    place(client, -20, 21);
    int16_t x = -100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        start_players(*client.players, 3);
        place(client, -20, 21);
        x = static_cast<int16_t>(x - 12);
        ASSERT_EQ(send_bytes(to_client, blocks_message({{x, 5}, {x, 7}, {x, 9}, {x, 11}, {x, 13}}, c.size)), 0);
        net_game_tick(client);
        for (int n = 2; n <= 3; n++) {
            const PlayerRecord& r = record(client, n);
            if (n - 2 < c.applied) {
                EXPECT_EQ(r.x, x) << "player " << n;
                EXPECT_EQ(r.y, 5 + 2 * (n - 2)) << "player " << n;
                EXPECT_EQ(r.facing, DIR_LEFT);
                EXPECT_EQ(r.frame, 3);
            } else {
                EXPECT_EQ(r.x, 0) << "player " << n;
            }
        }
        for (int n = 4; n <= PLAYER_COUNT; n++)
            EXPECT_EQ(record(client, n).active, 0) << "a record beyond the game was written";
        EXPECT_EQ(client.peers[0].discarded, c.discarded);
        client.peers[0].discarded = 0;
        const Bytes answer = take(to_client);
        ASSERT_EQ(answer.size(), 100u) << "no answer";
        EXPECT_EQ(get_le16(answer.data() + BLOCK_X), -20);
    }
}

TEST_F(TickTest, NothingHappensWithoutAGameOrWhileAnotherTickRuns) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 2));
    NetGame& server = group.server();
    NetConn* to_client = player_conn(group.client(2), 2);
    const struct Case {
        int count;
        bool locked;
        int result;
    } cases[] = {{0, false, TICK_NO_GAME}, {1, false, TICK_NO_GAME}, {9, false, TICK_NO_GAME},
                 {-2, false, TICK_NO_GAME}, {32767, false, TICK_NO_GAME}, {2, true, TICK_BUSY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        server.player_count = static_cast<int16_t>(c.count);
        if (c.locked)
            server.tick_lock.test_and_set();
        EXPECT_EQ(net_game_tick(server), c.result);
        if (c.locked) {
            EXPECT_TRUE(server.tick_lock.test_and_set()) << "the tick released a lock it did not take";
            server.tick_lock.clear();
        }
        EXPECT_EQ(conn_pending(to_client), 0);
    }
    server.player_count = 2;
    EXPECT_EQ(net_game_tick(server), TICK_RAN);
    EXPECT_EQ(conn_pending(to_client), STATE_BLOCK_SIZE);
    stop_exchange(server);
    EXPECT_EQ(server.player_count, 0);
    EXPECT_EQ(net_game_tick(server), TICK_NO_GAME);
}

// The first game's last states were never answered; the next game over
// the same connections (its count simply stored, or begun) sends first.
TEST_F(TickTest, AGameAfterAnEndedOneStartsWithTheServerSending) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 2));
    NetGame& server = group.server();
    net_game_tick(server);
    for (int again = 0; again < 2; again++) {
        stop_exchange(server);
        EXPECT_EQ(net_game_tick(server), TICK_NO_GAME);
        if (again == 0)
            server.player_count = 2;
        else
            ASSERT_EQ(start_exchange(server, 2), 0);
        net_game_tick(server);
        EXPECT_EQ(sent_unacknowledged(player_conn(server, 2)), 2 + again);
    }
}

// A two-player game whose other end the test plays by hand with a raw peer.
class RawPeerTickTest : public TickTest {
protected:
    void begin(int is_client) {
        peer.emplace();
        NetConn* conn = connect_to(*peer);
        ASSERT_NE(conn, nullptr);
        ASSERT_TRUE(begin_pair_game(member, conn, is_client));
    }
    void TearDown() override {
        peer.reset();
        TickTest::TearDown();
    }
    std::optional<RawPeer> peer;
    TickMember member;
};

// The raw peer plays the client and never acknowledges: after a window of
// sends the server's next send is refused, and it must go out once the
// acknowledgements arrive.
TEST_F(RawPeerTickTest, ServerSendsARefusedStatesMessageOnALaterTick) {
    ASSERT_NO_FATAL_FAILURE(begin(0));
    NetGame& server = member.game;

    const int window = DEFAULT_CONN_SETTINGS.outqueue_size;
    for (uint32_t seq = 1; seq <= static_cast<uint32_t>(window); seq++) {
        net_game_tick(server);
        ASSERT_EQ(data_seqs(peer->take_all()), std::vector<uint32_t>{seq});
        peer->send(data_packet(seq, std::string(STATE_BLOCK_SIZE, '\0')));
    }
    for (int i = 0; i < 3; i++)
        net_game_tick(server);
    EXPECT_TRUE(data_seqs(peer->take_all()).empty());
    EXPECT_GE(server.peers[0].refused, 1u);
    EXPECT_EQ(server.peers[0].state_sent, 0);

    for (uint32_t seq = 1; seq <= static_cast<uint32_t>(window); seq++)
        peer->send(ack_packet(seq));
    net_game_tick(server);
    EXPECT_EQ(data_seqs(peer->take_all()), std::vector<uint32_t>{static_cast<uint32_t>(window + 1)});
}

// The raw peer plays the server and never acknowledges the client's answers.
TEST_F(RawPeerTickTest, ClientSendsARefusedAnswerBeforeAnythingNewer) {
    ASSERT_NO_FATAL_FAILURE(begin(1));
    NetGame& client = member.game;
    auto states = [](uint32_t seq) { return states_packet(seq, static_cast<int16_t>(-static_cast<int>(seq))); };

    const uint32_t window = DEFAULT_CONN_SETTINGS.outqueue_size;
    for (uint32_t seq = 1; seq <= window; seq++) {
        peer->send(states(seq));
        net_game_tick(client);
        ASSERT_EQ(data_seqs(peer->take_all()), std::vector<uint32_t>{seq});
    }
    peer->send(states(window + 1));
    net_game_tick(client);
    EXPECT_EQ(record(client, 2).x, -static_cast<int>(window + 1));
    EXPECT_TRUE(data_seqs(peer->take_all()).empty());
    EXPECT_EQ(client.peers[0].answer_owed, 1);

    // Newer states wait behind the owed answer.
    peer->send(states(window + 2));
    net_game_tick(client);
    EXPECT_EQ(record(client, 2).x, -static_cast<int>(window + 1)) << "newer states were taken before the answer went";
    EXPECT_TRUE(data_seqs(peer->take_all()).empty());

    for (uint32_t seq = 1; seq <= window; seq++)
        peer->send(ack_packet(seq));
    net_game_tick(client);
    EXPECT_EQ(data_seqs(peer->take_all()), (std::vector<uint32_t>{window + 1, window + 2}));
    EXPECT_EQ(record(client, 2).x, -static_cast<int>(window + 2));
    EXPECT_EQ(client.peers[0].answer_owed, 0);
}

// A client whose accept reply was lost repeats its request during the game
// and is answered; a new request while every seat is held is told the game
// is full, and the seat stays its player's.
TEST_F(TickTest, ServerAnswersRepeatedConnectRequestsDuringTheGame) {
    NetConn* listener = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(conn_listen(listener), 0);
    const std::string listen_address = reliable_local_address(listener);
    RawPeer peer;
    peer.target(listen_address);
    peer.send(connect_request(77));
    NetConn* accepted = conn_accept(listener);
    ASSERT_NE(accepted, nullptr);
    const std::vector<Packet> lost_reply = peer.take_all();
    ASSERT_EQ(lost_reply.size(), 1u);
    const std::string accepted_address = lost_reply[0].sender;

    TickMember member;
    ASSERT_TRUE(begin_pair_game(member, accepted, 0, listener));
    NetGame& server = member.game;
    net_game_tick(server);
    peer.take_all();

    peer.send(connect_request(77));
    net_game_tick(server);
    bool answered = false;
    for (const Packet& p : peer.take_all())
        answered = answered || (p.bytes == Bytes(8, 0) && p.sender == accepted_address);
    EXPECT_TRUE(answered) << "the repeated request got no accept reply";
    peer.target(accepted_address);
    peer.send(states_packet(1, -42));
    net_game_tick(server);
    EXPECT_EQ(record(server, 2).x, -42);

    RawPeer stranger;
    stranger.target(listen_address);
    stranger.send(connect_request(78));
    net_game_tick(server);
    const std::vector<Packet> reply = stranger.take_all();
    ASSERT_EQ(reply.size(), 2u);  // the accept reply, then "full"
    EXPECT_EQ(reply[0].bytes, Bytes(8, 0));
    uint8_t full[CONTROL_HEADER_SIZE];
    ASSERT_EQ(control_write(CONTROL_FULL, {}, full), CONTROL_HEADER_SIZE);
    EXPECT_EQ(data_seqs({reply[1]}), (std::vector<uint32_t>{1}));
    EXPECT_EQ(Bytes(reply[1].bytes.begin() + 4, reply[1].bytes.end()), Bytes(full, full + CONTROL_HEADER_SIZE));
    stranger.target(reply[0].sender);
    stranger.send(states_packet(1, -99));
    for (int i = 0; i < 3; i++)
        net_game_tick(server);
    EXPECT_EQ(player_conn(server, 2), accepted);
    EXPECT_EQ(record(server, 2).x, -42) << "the refused joiner's state reached a seat";
    EXPECT_EQ(server.refused_joins.load(), 1u);
}

}  // namespace
