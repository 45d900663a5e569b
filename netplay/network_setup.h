// Gathering a network game without any display: the server opens its
// listening connection and accepts one client after another, then tells
// every client the number of players; a client connects and waits for that
// number. What the player sees (notices, progress dots) and how a wait is
// given up come in through SetupHooks, so the game's dialogs and a headless
// server run the same steps.
#pragma once

#include "net/netlib.h"
#include "netplay/count_message.h"

#include <cstdint>

// Results of the set-up steps.
constexpr int SETUP_OK = 0;
constexpr int SETUP_OPEN_FAILED = 2;   // the connection could not be opened
constexpr int SETUP_WAIT_FAILED = 3;   // listening, or the connection attempt, failed
constexpr int SETUP_GIVEN_UP = 4;      // the hooks asked to stop waiting
constexpr int SETUP_BAD_COUNT = 5;     // the server's message is no count of 2 to 8
constexpr int SETUP_SEND_FAILED = 6;   // the count could not be sent to a client
constexpr int SETUP_NO_ANSWER = 7;     // no accept reply (or no count) within JOIN_GIVE_UP_MS
constexpr int SETUP_GAME_FULL = 8;     // the server said its game has no free seat
constexpr int SETUP_UNKNOWN_HOST = 9;  // the address's host name does not resolve (host_address.h)

// Paces of the waits. A wait is given up within GIVE_UP_STEP_MS of the hook
// asking for it, whatever its pace.
constexpr int ACCEPT_PAUSE_MS = 1000;   // between two accept polls of the server
constexpr int CONNECT_PAUSE_MS = 1000;  // between two connect polls of a client
constexpr int COUNT_PAUSE_MS = 1;       // between two looks for the player count
constexpr int GIVE_UP_STEP_MS = 20;
// A joining game gives up when the server has not accepted it within this
// long (netlib_clock), and again when the count has not come this long
// after the accept.
constexpr int JOIN_GIVE_UP_MS = 15000;


// What the set-up tells the player; setup_notice_title and setup_notice_text
// give the words.
enum SetupNotice {
    NOTICE_MODE_UNAVAILABLE,
    NOTICE_DRIVER_FAILED,
    NOTICE_SERVER_STARTS,
    NOTICE_CLIENT_STARTS,
    NOTICE_OPEN_FAILED,
    NOTICE_ERROR,
    NOTICE_FOUND_FIRST,
    NOTICE_FOUND_SECOND,
    NOTICE_CONNECTED,
    NOTICE_FAILED,
    NOTICE_NO_ANSWER,  // "%s": the address
    NOTICE_GAME_FULL,  // "%s": the address
    NOTICE_UNKNOWN_HOST,  // "%s": the address
    NOTICE_NO_GAMES,
    NOTICE_COUNT
};
// The title and the text ('~' breaks lines) of a notice; "" for no notice.
const char* setup_notice_title(int notice);
const char* setup_notice_text(int notice);

// Every member may be null: no notices, never given up, no progress, the
// thread's own sleep, nobody told of a join.
struct SetupHooks {
    void (*notice)(int notice);  // shows a SetupNotice and returns once it has been seen
    int (*give_up)();            // non-zero: stop the wait in progress
    int (*progress)();           // once per connect poll; non-zero stops the attempt too
    void (*sleep_ms)(int ms);    // gives the processor away for about ms milliseconds
    // Server: player p (2 to 8) has joined on `conn`, before its notice.
    void (*joined)(int player, NetConn* conn);
    // Shows a notice whose text names `detail` (an address); null: `notice`.
    void (*notice_about)(int notice, const char* detail);
};

// The text of a notice with its "%s" filled in by `detail` (for the
// notices that name an address), into out; out.
const char* setup_notice_text_about(int notice, const char* detail, char* out, int size);

// Tells a notice through the hooks, when they show notices at all.
void setup_tell(const SetupHooks& hooks, int notice);
void setup_tell_about(const SetupHooks& hooks, int notice, const char* detail);

// Opens `listener` on the driver's default local address and listens:
// SETUP_OK, or SETUP_OPEN_FAILED after NOTICE_OPEN_FAILED, SETUP_WAIT_FAILED
// after NOTICE_ERROR.
int open_listener(int driver_id, NetConn*& listener, const SetupHooks& hooks);

// What a server does while it waits for clients, besides waiting (answering
// searches for games): look(context) once per GIVE_UP_STEP_MS. A null look
// does nothing.
struct GatherWatch {
    void (*look)(void* context) = nullptr;
    void* context = nullptr;
};

// Waits for the n-th client (n from 1). For n = 1 first tells
// NOTICE_SERVER_STARTS, opens `listener` on the driver's default local
// address and listens (SETUP_OPEN_FAILED after NOTICE_OPEN_FAILED,
// SETUP_WAIT_FAILED after NOTICE_ERROR). Then, every ACCEPT_PAUSE_MS, polls
// the listener until a client is accepted into `slot` (SETUP_OK) or the hooks
// give up (SETUP_GIVEN_UP).
int start_as_server(int driver_id, NetConn*& slot, NetConn*& listener, int n, const SetupHooks& hooks);
// The same with `watch` looked at during the waits. With `seated` (the n - 1
// clients accepted before), a connection from the address and port of one
// of them, or from a host that has SEATS_PER_HOST of them, is closed at once
// and the poll goes on (seat_sources.h).
int start_as_server_watched(int driver_id, NetConn*& slot, NetConn*& listener, int n, const SetupHooks& hooks,
                            const GatherWatch& watch, NetConn* const* seated = nullptr);

// Opens `slot` (any local address; SETUP_OPEN_FAILED after NOTICE_OPEN_FAILED),
// tells NOTICE_CLIENT_STARTS and connects to `address`, one poll every
// CONNECT_PAUSE_MS with one progress call before each poll. SETUP_OK once
// connected. A failed attempt (NOTICE_ERROR, SETUP_WAIT_FAILED), a given-up
// one (SETUP_GIVEN_UP) and one without an accept reply within
// JOIN_GIVE_UP_MS (SETUP_NO_ANSWER, told by the caller, who knows how the
// address is shown) close the connection again and empty the slot. A host
// name in the address is resolved first (host_address.h): one that does not
// resolve gives SETUP_UNKNOWN_HOST, also told by the caller.
int start_as_client(int driver_id, NetConn*& slot, const char* address, const SetupHooks& hooks);

// Sends the count to the clients: conns[0] is player 2, up to conns[count - 2],
// in that order. SETUP_SEND_FAILED when a send is refused.
int send_player_count(NetConn* const* conns, int count);

// Looks for the server's first message every COUNT_PAUSE_MS and takes it:
// SETUP_OK with *count set, SETUP_GAME_FULL when the server says no seat is
// free, SETUP_BAD_COUNT when it is no count of 2 to 8 (taken and dropped),
// SETUP_GIVEN_UP, or SETUP_NO_ANSWER after JOIN_GIVE_UP_MS.
int await_player_count(NetConn* server, int* count, const SetupHooks& hooks);

// The server's whole gathering for `count` players (2 to 8, else
// SETUP_BAD_COUNT with nothing done): the clients in turn into conns[0] to
// conns[count - 2] (players 2 up), each told to hooks.joined, then
// NOTICE_FOUND_FIRST after the first and NOTICE_FOUND_SECOND after the
// second; then the count to every client.
// Stops at the first failure and returns it; what was opened stays in the
// slots for the caller to close.
int gather_clients(int driver_id, int count, NetConn** conns, NetConn*& listener, const SetupHooks& hooks);
// The same with `watch` looked at during the accept waits.
int gather_clients_watched(int driver_id, int count, NetConn** conns, NetConn*& listener, const SetupHooks& hooks,
                           const GatherWatch& watch);

// A client's whole joining: start_as_client into `server`, then
// await_player_count. SETUP_OK with *count set.
int join_server(int driver_id, const char* address, NetConn*& server, int* count, const SetupHooks& hooks);
