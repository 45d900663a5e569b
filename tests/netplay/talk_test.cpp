// Names, chat, the host's map and seats over the state exchange: chat lines
// arrive once and in order through a lossy driver, a peer that knows
// nothing of the extension sees today's bytes only, the map goes only to
// clients that take it and a bad one changes nothing.
#include "netplay/net_game_front.h"
#include "netplay/network_session.h"
#include "netplay/network_tick.h"
#include "tests/net/support/conn_pair.h"
#include "tests/net/support/lossy_driver.h"
#include "tests/net/support/net_fixture.h"
#include "tests/net/support/raw_peer.h"
#include "tests/netplay/support/tick_group.h"
#include "world/map_file_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>
#include <string>
#include <vector>

namespace {

class TalkTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(driver_start(DRIVER_ID_LOCAL_HOST), 1);
    }
};

// Every event of a game taken so far.
std::vector<NetEvent> poll_all(NetGame& game) {
    std::vector<NetEvent> all(NET_EVENT_QUEUE);
    all.resize(net_game_poll(game, all.data(), NET_EVENT_QUEUE));
    return all;
}

// One round of ticks for the whole group, the clock 10 ms on.
void tick_all(TickGroup& group) {
    fake_clock_now += 10;
    net_game_tick(group.server());
    for (int p = 2; p <= group.count(); p++)
        net_game_tick(group.client(p));
}

TEST_F(TalkTest, ChatArrivesOnceAndInOrderAtTwentyPercentLossWhenTypedFasterThanARound) {
    const LossyConfig loss{0.20, 0.10, 0.10, 17u};
    const int lossy = lossy_register(loss);
    ASSERT_NE(lossy, 0);
    TickGroup group;
    ASSERT_TRUE(group.join(lossy, 3));
    const char* names[] = {"", "Host", "Ann", "Bob"};
    for (int p = 1; p <= 3; p++)
        net_game_set_name(p == 1 ? group.server() : group.client(p), names[p]);
    // A few rounds first, so that everyone knows everyone.
    for (int i = 0; i < 300; i++)
        tick_all(group);
    // Each player types more lines at once than one block carries.
    std::map<int, std::vector<std::string>> said;
    for (int p = 1; p <= 3; p++) {
        NetGame& game = p == 1 ? group.server() : group.client(p);
        for (int line = 0; line < 12; line++) {
            said[p].push_back(std::string(names[p]) + " line " + std::to_string(line));
            ASSERT_EQ(net_game_say(game, said[p].back().c_str()), 0);
        }
    }
    // Who got what, from whom, in order.
    std::map<int, std::map<int, std::vector<std::string>>> got;
    auto collect = [&] {
        for (int p = 1; p <= 3; p++) {
            NetGame& game = p == 1 ? group.server() : group.client(p);
            for (const NetEvent& e : poll_all(game)) {
                if (e.kind != NET_EVENT_CHAT)
                    continue;
                got[p][e.player].push_back(e.text);
                EXPECT_STREQ(e.name, names[e.player]) << "player " << p << " about " << e.player;
            }
        }
    };
    auto complete = [&] {
        for (int to = 1; to <= 3; to++)
            for (int from = 1; from <= 3; from++)
                if (to != from && got[to][from].size() < said[from].size())
                    return false;
        return true;
    };
    const Deadline deadline(60);
    for (int round = 0; round < 20000 && !complete(); round++) {
        ASSERT_FALSE(deadline.passed());
        tick_all(group);
        collect();
    }
    for (int i = 0; i < 500; i++)  // and nothing more comes
        tick_all(group);
    collect();
    for (int to = 1; to <= 3; to++) {
        for (int from = 1; from <= 3; from++) {
            if (to == from)
                EXPECT_TRUE(got[to][from].empty()) << "player " << to << " got its own lines back";
            else
                EXPECT_EQ(got[to][from], said[from]) << "player " << to << " from " << from;
        }
    }
    EXPECT_GT(lossy_stats.dropped, 100) << "the driver lost too little to show anything";
    EXPECT_GT(lossy_stats.duplicated, 10);
}

// A block as the plain exchange lays it out: the five fields, low byte
// first, then zeros.
Bytes plain_block(int16_t frame, int16_t facing, int16_t active, int16_t x, int16_t y) {
    Bytes block(STATE_BLOCK_SIZE, 0);
    const int16_t fields[] = {frame, facing, active, x, y};
    for (int i = 0; i < 5; i++) {
        block[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(fields[i]) & 0xFF);
        block[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(fields[i]) >> 8);
    }
    return block;
}

// Player 2 of `server` is a raw peer that speaks only the plain exchange.
struct StrictClient {
    RawPeer peer;
    NetConn* listener = nullptr;
    uint32_t seq = 1;
    uint32_t acked = 0;

    // Takes what the server sent: each message's bytes, acknowledged.
    std::vector<Bytes> take() {
        std::vector<Bytes> messages;
        for (const Packet& p : peer.take_all()) {
            if (p.bytes.size() < 4 || data_seqs({p}).empty())
                continue;
            const uint32_t s = data_seqs({p})[0];
            peer.send(ack_packet(s));
            if (s <= acked)
                continue;
            acked = s;
            messages.emplace_back(p.bytes.begin() + 4, p.bytes.end());
        }
        return messages;
    }
    void answer(int16_t x) {
        Bytes block(STATE_BLOCK_SIZE, 0);
        put_le16(block.data() + BLOCK_ACTIVE, 1);
        put_le16(block.data() + BLOCK_X, x);
        peer.send(data_packet(seq++, std::string(block.begin(), block.end())));
    }
};

TEST_F(TalkTest, AServerShowsAPlainClientTodaysBytesOnlyWhateverElseHappens) {
    StrictClient strict;
    strict.listener = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    ASSERT_NE(strict.listener, nullptr);
    ASSERT_EQ(conn_listen(strict.listener), 0);
    strict.peer.target(reliable_local_address(strict.listener));
    strict.peer.send(connect_request(5));
    NetConn* accepted = conn_accept(strict.listener);
    ASSERT_NE(accepted, nullptr);
    const std::vector<Packet> reply = strict.peer.take_all();
    ASSERT_EQ(reply.size(), 1u);
    strict.peer.target(reply[0].sender);

    TickMember member;
    ASSERT_TRUE(begin_pair_game(member, accepted, 0, strict.listener));
    NetGame& server = member.game;
    World world;  // a map to share
    world.upper_layers[0][30] = 9;
    server.world = &world;
    net_game_set_name(server, "Host");
    ASSERT_EQ(net_game_share_map(server), 0);
    // The host walks, so that every field of its block changes from one
    // states message to the next; this is the block of round r's message.
    auto walk_host_to = [&](int r) {
        PlayerRecord& host = record(server, 1);
        host.x = static_cast<int16_t>(3 * r - 70);
        host.y = static_cast<int16_t>(260 - 11 * r);
        host.facing = static_cast<int16_t>(r % 2 == 0 ? 4 : 0);
        host.frame = static_cast<int16_t>(r % 3);
        return plain_block(host.frame, host.facing, 1, host.x, host.y);
    };
    Bytes expected = walk_host_to(0);
    for (int round = 0; round < 50; round++) {
        if (round == 10)
            net_game_say(server, "anyone there?");
        if (round == 20) {
            ASSERT_EQ(net_game_share_map(server), 0);
        }
        net_game_tick(server);
        const std::vector<Bytes> got = strict.take();
        ASSERT_EQ(got.size(), 1u) << "round " << round << ": one states message a round, nothing else";
        ASSERT_EQ(got[0], expected) << "round " << round;
        strict.answer(static_cast<int16_t>(-round));
        // The answer brings the next message, with the host's next step.
        expected = walk_host_to(round + 1);
        net_game_tick(server);
        EXPECT_EQ(record(server, 2).x, -round);
    }
    // No names, no chat: nothing to tell of it but a plain player.
    bool chat = false;
    for (const NetEvent& e : poll_all(server))
        chat = chat || e.kind == NET_EVENT_CHAT;
    EXPECT_FALSE(chat);
    // Nor is it told that the game ends: the plain exchange has no such
    // message. The states the last answer brought come first.
    const std::vector<Bytes> last = strict.take();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0], expected);
    fake_clock_step = 1;
    leave_network_game(server);
    fake_clock_step = 0;
    EXPECT_TRUE(strict.take().empty()) << "a plain client was sent a message as the game ended";
    server.world = nullptr;
}

TEST_F(TalkTest, AClientOfAPlainServerSendsWholeBlocksAndAppliesItsStates) {
    RawPeer peer;
    NetConn* conn = connect_to(peer);
    ASSERT_NE(conn, nullptr);
    TickMember member;
    ASSERT_TRUE(begin_pair_game(member, conn, 1));
    NetGame& client = member.game;
    net_game_set_name(client, "Ann");
    net_game_say(client, "hello?");
    uint32_t seq = 1;
    for (int round = 0; round < 20; round++) {
        PlayerRecord& own = record(client, 1);
        own.x = static_cast<int16_t>(-300 + 7 * round);
        own.y = static_cast<int16_t>(round * 13);
        own.frame = static_cast<int16_t>(round % 4);
        Bytes block(STATE_BLOCK_SIZE, 0);
        put_le16(block.data() + BLOCK_ACTIVE, 1);
        put_le16(block.data() + BLOCK_X, static_cast<int16_t>(-6 * round));
        peer.send(data_packet(seq++, std::string(block.begin(), block.end())));
        net_game_tick(client);
        EXPECT_EQ(record(client, 2).x, -6 * round);
        int answers = 0;
        for (const Packet& p : peer.take_all()) {
            if (data_seqs({p}).empty())
                continue;
            answers++;
            ASSERT_EQ(p.bytes.size(), 4u + STATE_BLOCK_SIZE) << "round " << round;
            // The five fields as a plain server reads them, then the two
            // zero bytes; what follows a plain server ignores.
            const PlayerRecord& own = record(client, 1);
            const Bytes fields = plain_block(own.frame, own.facing, own.active, own.x, own.y);
            EXPECT_TRUE(std::equal(fields.begin(), fields.begin() + BLOCK_RESERVED + 2, p.bytes.begin() + 4))
                << "round " << round;
            peer.send(ack_packet(data_seqs({p})[0]));
        }
        EXPECT_EQ(answers, 1) << "round " << round;
    }
    // Without the server's record nobody is announced and no map comes.
    for (const NetEvent& e : poll_all(client))
        EXPECT_TRUE(e.kind != NET_EVENT_JOINED && e.kind != NET_EVENT_MAP) << e.kind;
}

class MapTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // A map message is larger than a local host packet: 127.0.0.1.
        ASSERT_EQ(driver_start(DRIVER_ID_WINSOCK_WIN), 1);
    }
};

// Runs rounds until `done` or the bound; true when done.
template <class Done>
bool rounds_until(TickGroup& group, Done done, int rounds = 3000) {
    for (int i = 0; i < rounds; i++) {
        if (done())
            return true;
        tick_all(group);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

TEST_F(MapTest, OnlyClientsThatTakeMapsGetItAndABadOneChangesNothingAndLeavingPutsTheOwnBack) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_WINSOCK_WIN, 3));
    World host, ann, bob;
    host.upper_layers[1][40] = 17;  // layer 3
    host.collision_grid[27] = 1;
    ann.upper_layers[0][5] = 3;     // Ann's own map
    MapImage own;
    map_image_take(ann, own);
    group.server().world = &host;
    group.client(2).world = &ann;
    group.client(3).world = &bob;
    group.client(3).own_caps = EXT_CAN_GAME_END;  // Bob takes no maps
    ASSERT_EQ(net_game_share_map(group.server()), 0);

    std::vector<NetEvent> ann_maps, bob_maps;
    auto watch = [&] {
        for (int p : {2, 3})
            for (const NetEvent& e : poll_all(group.client(p)))
                if (e.kind == NET_EVENT_MAP)
                    (p == 2 ? ann_maps : bob_maps).push_back(e);
        return !ann_maps.empty();
    };
    ASSERT_TRUE(rounds_until(group, watch));
    ASSERT_EQ(ann_maps.size(), 1u);
    EXPECT_EQ(ann_maps[0].result, DECODE_OK);
    EXPECT_GT(ann_maps[0].value, MAP_FILE_MAX_VALUES / 2);
    EXPECT_TRUE(map_image_matches([&] { MapImage m; map_image_take(host, m); return m; }(), ann));
    for (int i = 0; i < 200; i++)
        tick_all(group);
    watch();
    EXPECT_TRUE(bob_maps.empty()) << "a client that did not announce maps got one";
    EXPECT_EQ(bob.upper_layers[1][40], 0);

    // A damaged map message and a map the reader refuses change nothing.
    MapImage before;
    map_image_take(ann, before);
    std::vector<uint8_t> message(CONTROL_MESSAGE_MAX);
    const uint8_t too_small[] = {5, 5, 0, 0};  // a 5 x 5 map
    const int refused_length = control_write(CONTROL_MAP, too_small, message);
    NetConn* to_ann = player_conn(group.server(), 2);
    ASSERT_EQ(conn_send(to_ann, message.data(), refused_length), 0);
    std::vector<uint8_t> damaged(message.begin(), message.begin() + refused_length);
    damaged[CONTROL_LENGTH_AT] = 9;  // says more than it holds
    ASSERT_EQ(conn_send(to_ann, damaged.data(), static_cast<int>(damaged.size())), 0);
    ann_maps.clear();
    ASSERT_TRUE(rounds_until(group, [&] { watch(); return ann_maps.size() >= 2; }));
    EXPECT_EQ(ann_maps[0].result, DECODE_BAD_SIZE);
    EXPECT_EQ(ann_maps[1].result, MAP_MESSAGE_DAMAGED);
    EXPECT_TRUE(map_image_matches(before, ann)) << "a refused map changed the world";

    // The host edits: the new map follows.
    host.upper_layers[1][41] = 18;
    ASSERT_EQ(net_game_share_map(group.server()), 0);
    ann_maps.clear();
    ASSERT_TRUE(rounds_until(group, [&] { watch(); return !ann_maps.empty(); }));
    EXPECT_EQ(ann.upper_layers[1][41], 18);

    // Leaving the game puts Ann's own map back as it was.
    leave_network_game(group.client(2));
    EXPECT_TRUE(map_image_matches(own, ann));
    EXPECT_EQ(ann.upper_layers[0][5], 3);
    for (int p : {2, 3})
        group.client(p).world = nullptr;
    group.server().world = nullptr;
}

TEST_F(TalkTest, NamesJoinsLeavesAndReturnsAsEveryoneSeesThem) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 3));
    net_game_set_name(group.server(), "Host");
    net_game_set_name(group.client(2), "Ann");
    net_game_set_name(group.client(3), "Bob");
    for (int i = 0; i < 20; i++)
        tick_all(group);
    auto labels = [](NetGame& game) {
        std::vector<std::string> out;
        for (const NetEvent& e : poll_all(game)) {
            char line[64];
            char who[48];
            player_label(e.name, e.player, who, sizeof who);
            const char* what = e.kind == NET_EVENT_JOINED ? "joined" : e.kind == NET_EVENT_LEFT ? "left"
                             : e.kind == NET_EVENT_BACK   ? "back"
                                                          : "other";
            snprintf(line, sizeof line, "%s %s", who, what);
            out.push_back(line);
        }
        return out;
    };
    EXPECT_EQ(labels(group.server()), (std::vector<std::string>{"Ann joined", "Bob joined"}));
    EXPECT_EQ(labels(group.client(2)), (std::vector<std::string>{"Host joined", "Bob joined"}));
    EXPECT_EQ(group.client(2).own_number, 2);
    EXPECT_EQ(group.client(3).own_number, 3);
    char names[PLAYER_COUNT][EXT_TEXT_SIZE] = {};
    net_game_names(group.client(3), names);
    EXPECT_STREQ(names[1], "Host");  // the server is player 2 on a client
    EXPECT_STREQ(names[2], "Ann");

    // Bob falls silent: gone for everyone after ten seconds, back when heard.
    for (int i = 0; i < 1100; i++) {
        fake_clock_now += 10;
        net_game_tick(group.server());
        net_game_tick(group.client(2));
    }
    EXPECT_EQ(labels(group.server()), (std::vector<std::string>{"Bob left"}));
    EXPECT_EQ(labels(group.client(2)), (std::vector<std::string>{"Bob left"}));
    for (int i = 0; i < 20; i++)
        tick_all(group);
    EXPECT_EQ(labels(group.server()), (std::vector<std::string>{"Bob back"}));
    EXPECT_EQ(labels(group.client(2)), (std::vector<std::string>{"Bob back"}));
}

TEST_F(TalkTest, AClientHearingNothingSaysSoAfterTenSecondsAndGivesUpAfterThirty) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 2));
    for (int i = 0; i < 10; i++)
        tick_all(group);
    poll_all(group.client(2));
    std::vector<int> kinds;
    for (int ms = 0; ms <= 31000; ms += 10) {
        fake_clock_now += 10;
        net_game_tick(group.client(2));
        for (const NetEvent& e : poll_all(group.client(2))) {
            kinds.push_back(e.kind);
            if (e.kind == NET_EVENT_SERVER_QUIET) {
                EXPECT_GE(ms, 9900);
            }
            if (e.kind == NET_EVENT_SERVER_GONE) {
                EXPECT_GE(ms, 29900);
                EXPECT_EQ(e.value, SERVER_GONE_SILENT);
            }
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{NET_EVENT_SERVER_QUIET, NET_EVENT_SERVER_GONE}));
    EXPECT_EQ(group.client(2).server_gone.load(), 1);
}

TEST_F(TalkTest, AServerThatLeavesTellsItsClientsAtOnce) {
    TickGroup group;
    ASSERT_TRUE(group.join(DRIVER_ID_LOCAL_HOST, 3));
    group.client(3).own_caps = EXT_CAN_MAP;  // does not take the end message
    for (int i = 0; i < 10; i++)
        tick_all(group);
    fake_clock_step = 1;  // the server's wait for acknowledgements needs time to pass
    leave_network_game(group.server());
    fake_clock_step = 0;
    for (int i = 0; i < 5; i++) {
        net_game_tick(group.client(2));
        net_game_tick(group.client(3));
    }
    EXPECT_EQ(group.client(2).server_gone.load(), 1);
    EXPECT_EQ(group.client(3).server_gone.load(), 0) << "a client that did not announce it got the end";
}

}  // namespace
