// The network game: how many players take part, this program's role, the
// connections to the other players, and what the exchange keeps per peer.
//
// One NetGame record holds one program's view of a network game. The game
// has exactly one, `net_game`, and the names below (`net_player_count`,
// `is_client`, `player_conns`, `listen_conn`) are its fields; tests and the
// benches make several records in one process to play server and clients.
// Nothing here depends on Allegro: a headless server links the same code.
// netplay/ stands on net/, world/ and (for its dialogs alone) ui/; the
// program shell and the headless tools stand on it.
//
// How the exchange is driven: `network_tick` (network_tick.h) runs on the
// timer thread every 10 ms and once per frame on the main thread; it does
// nothing while the player count is 0. Set-up fills `is_client`,
// `player_conns` and `listen_conn` first and publishes the count last,
// through start_exchange; leaving clears the count through stop_exchange,
// which waits for a running tick, and only then closes the connections.
#pragma once

#include "net/netlib.h"
#include "netplay/chat_relay.h"
#include "netplay/control_message.h"
#include "netplay/discovery_answer.h"
#include "netplay/net_events.h"
#include "netplay/state_block.h"
#include "world/map_image.h"
#include "world/world.h"

#include <array>
#include <atomic>
#include <cstdint>

constexpr int NET_MIN_PLAYERS = 2;
constexpr int NET_MAX_PLAYERS = PLAYER_COUNT;
constexpr int FIRST_REMOTE_PLAYER = 2;  // on a client, player 2 is the server
constexpr int REMOTE_SLOT_COUNT = NET_MAX_PLAYERS - 1;  // players 2 to 8
// Kept with a peer's capability bits: its blocks carry the extension record.
constexpr uint16_t EXT_ANNOUNCED = 0x8000;

// What the exchange keeps for one remote player (on a client only the
// entry of player 2, the server, is used). The counters are atomic so that
// another thread (a status display, a bench) may read them while ticks run.
struct PeerExchange {
    // Server: 1 from the moment this player was sent its states until its
    // next answer has arrived; 0 means the next tick sends to it.
    int state_sent = 0;
    // Client: 1 while an answer the library refused waits to be sent; the
    // next ticks send it before they take anything newer.
    int answer_owed = 0;
    // netlib_clock when the last message of this peer was taken (set to
    // the start time by start_exchange). A rule that drops silent peers
    // compares it with the clock; the tick itself never does.
    std::atomic<int> last_heard{0};
    // Server: 1 while this client counts as gone for its silence
    // (silence_rule.h); its record is then inactive.
    std::atomic<int> silent{0};
    std::atomic<uint32_t> rounds{0};   // states applied from this peer
    std::atomic<uint32_t> sent{0};     // messages the library took for this peer
    std::atomic<uint32_t> refused{0};   // sends refused and so tried again
    std::atomic<uint32_t> discarded{0};  // messages too large for the tick, thrown away
    // What the extension record and the control messages keep (tick only).
    // Server: what this client announced (0: a plain peer, or not heard
    // yet); client, entry of player 2: what the server announced.
    uint16_t caps = 0;
    int map_owed = 0;        // server: the current map waits to be sent to it
    int seat_used = 0;       // server: a connection has held this seat
    int quiet_told = 0;      // client: the server's quiet spell was told
};

// What this program knows of a player slot beyond its record (tick only;
// the main thread reads it through net_game_poll's events).
struct SlotView {
    int16_t number = 0;               // the server's number for it; 0 = not known
    char name[EXT_TEXT_SIZE] = {};    // filtered; "" = none
    int8_t present = -1;              // -1 not seen yet, 0 away, 1 in the game
    int8_t ever_present = 0;
    char last_name[EXT_TEXT_SIZE] = {};  // the name it had when it went away
};

// A connection on its way out: kept until what was sent on it has been
// acknowledged or its time is up, so that a last message arrives.
struct ClosingConn {
    NetConn* conn = nullptr;
    int until = 0;  // netlib_clock
};
constexpr int CLOSING_CONNS = 4;

struct NetGame {
    // Players in the game, 2 to 8; 0 = no network game. Set last by set-up.
    std::atomic<int16_t> player_count{0};
    // 1 = this program is a client, 0 = the server; read while the count is set.
    int is_client = 0;
    // Player p's connection at index p - 2. On a client only player 2's
    // entry is used: the connection to the server.
    std::array<NetConn*, REMOTE_SLOT_COUNT> player_conns{};
    // The server's listening connection; while the game runs the server's
    // tick keeps answering repeated connect requests on it.
    NetConn* listen_conn = nullptr;
    // The records this game reads (player 1) and writes (players 2 to N).
    PlayerTable* players = nullptr;
    // Held by a running tick; a tick that finds it taken returns at once.
    std::atomic_flag tick_lock{};
    std::array<PeerExchange, REMOTE_SLOT_COUNT> peers{};
    // Server: connections refused because the game had started, and the
    // address of the last one (written before the count grows; read it on
    // the thread that runs the ticks).
    std::atomic<uint32_t> refused_joins{0};
    char last_refused[NET_ADDRESS_SIZE] = {};
    // The tick's own buffers: the states it sends, the message it takes
    // (room for a map message).
    uint8_t out[STATE_MESSAGE_MAX] = {};
    uint8_t in[CONTROL_MESSAGE_MAX] = {};

    // ---- Names, chat, the host's map, seats (all but `world` and the
    // ---- kept map are the tick's, changed by others under the tick lock).
    // The world whose map a server shares and a client plays; null: none.
    World* world = nullptr;
    // This program's own name and what it may do, as its blocks announce.
    char own_name[EXT_TEXT_SIZE] = {};
    uint16_t own_caps = EXT_CAN_ALL;
    // Client: its number on the server (0 until the server has said).
    int16_t own_number = 0;
    std::array<SlotView, PLAYER_COUNT> slots{};  // by this program's player number - 1
    ChatOutbox outbox{};   // lines this program typed, on their way
    ChatInbox inbox{};     // client: lines received, by source; server: by client
    ChatRelay relay{};     // server
    NetEventQueue events{};
    // Server: the map message as sent (map_out_length 0: none to send).
    uint8_t map_out[CONTROL_MESSAGE_MAX] = {};
    int map_out_length = 0;
    // Client: the payload of the last map message, until net_game_poll
    // reads it (map_in_length -1: none waiting).
    uint8_t map_in[CONTROL_PAYLOAD_MAX] = {};
    int map_in_length = -1;
    // Client: 1 once the server is gone (silent for SERVER_GONE_MS, or it
    // ended the game); the front end then leaves the game.
    std::atomic<int> server_gone{0};
    std::array<ClosingConn, CLOSING_CONNS> closing{};
    // Main thread: the program's own map while it plays the host's.
    MapImage kept_map{};
    bool map_kept = false;

    // ---- Searches for games (game_discovery.h): a server answers them
    // ---- from its tick, and from the gathering's waits before that.
    DiscoveryAnswer discovery{};
    char host_name[EXT_TEXT_SIZE] = {};  // how replies name the host
    char map_name[EXT_TEXT_SIZE] = {};   // how replies name the map
    int gathering_count = 0;             // server: the count it gathers for, before the game runs
};

// The program's own network game, over `player_records`. The set-up (main
// thread) writes it while the count is 0; then the ticks own the exchange's
// fields, on the timer thread and the main thread. The names the rest of the
// program uses for its fields:
extern NetGame net_game;
extern std::atomic<int16_t>& net_player_count;
extern int& is_client;
extern std::array<NetConn*, REMOTE_SLOT_COUNT>& player_conns;
extern NetConn*& listen_conn;

// Empties a record: no game, no connections, lock free, bookkeeping zero,
// reading and writing `players`.
void net_game_init(NetGame& game, PlayerTable* players);

// One peer's bookkeeping as a new exchange starts: nothing sent or heard
// (last heard `now`), no capabilities, counters zero.
void reset_peer(PeerExchange& peer, int now);

// Player p's connection, null for an empty slot or p outside 2 to 8.
NetConn* player_conn(const NetGame& game, int p);
// Stores player p's connection; -1 (and nothing stored) for p outside 2 to 8.
int set_player_conn(NetGame& game, int p, NetConn* conn);

// Starts the exchange for `count` players: clears the per-peer bookkeeping
// (every state_sent 0, so the server sends first), then publishes the
// count. -1 and nothing changed for a count outside 2 to 8.
int start_exchange(NetGame& game, int count);
// Ends the exchange: count 0, then waits until a running tick has
// finished, so that the caller may close the connections; clears the
// per-peer bookkeeping. Touches no connection and no player record.
void stop_exchange(NetGame& game);
// Waits until no tick runs: takes the tick lock and releases it again.
void wait_for_tick(NetGame& game);
// Takes the tick lock, waiting for a running tick; ticks that start
// meanwhile return at once. Hold it briefly.
void lock_tick(NetGame& game);
void unlock_tick(NetGame& game);
