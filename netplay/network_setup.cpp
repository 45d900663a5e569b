// The set-up's steps on connections alone: accepting clients, connecting to
// a server and the player-count message.
#include "netplay/network_setup.h"

#include "netplay/control_message.h"
#include "netplay/host_address.h"
#include "netplay/seat_sources.h"
#include "netplay/setup_choices.h"
#include "netplay/state_block.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <span>
#include <thread>

namespace {

// Carries out the set-up on bare connections, reaching the display only through SetupHooks. A
// server opens its listener with the first client, polls until each seat is filled, then sends
// everyone the player count; a client resolves the address, connects and waits for that count.
// Waits are cut into short steps so that the hooks can give up and a GatherWatch can run in
// between. Results are SETUP_ codes, and connections already stored in the caller's slots may
// still be open after a failure.
struct NoticeWords {
    const char* title;
    const char* text;
};

// Indexed by notice number, so the rows must keep the order of the NOTICE_ constants. A row
// missing at the end would compile and leave null pointers. At most one %s per text is filled in.
constexpr NoticeWords NOTICE_WORDS[NOTICE_COUNT] = {
    {"WARNING", "Sorry, that mode is unavailable in~this version"},
    {"WARNING", "Error initialising driver!"},
    {"Starting as server",
     "You have chosen to be the server~After this message, the program~will not respond until everyone~has "
     "connected."},
    {"Starting as client",
     "You have chosen to be a client~After this message, the program~will not respond until everyone~has "
     "connected."},
    {"WARNING", "Couldn't open connection"},
    {"WARNING", "Error occured."},
    {"Connecting...", "Found 1st player!"},
    {"Connecting...", "Found 2nd player!"},
    {"Connected", "Press OK to start game"},
    {"Warning!", "Connection failed!"},
    {"WARNING", "No answer from %s~within 15 seconds."},
    {"Game full", "The game at %s~is full: no seat is free."},
    {"Unknown host", "Cannot find the host~%s:~the name does not resolve~to an IPv4 address."},
    {"Search", "No games found on the~local network."},
};

bool giving_up(const SetupHooks& hooks) {
    return hooks.give_up && hooks.give_up() != 0;
}

void nap(const SetupHooks& hooks, int ms) {
    if (hooks.sleep_ms)
        hooks.sleep_ms(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sleeps `ms` in steps of at most GIVE_UP_STEP_MS, asking the hooks and
// looking at the watch before each step. True when they gave up.
bool pause_unless_given_up(const SetupHooks& hooks, int ms, const GatherWatch& watch = {}) {
    // If the step were 50, a pause of 120 would sleep 50, 50 and 20, with a question to the hooks
    // before each. A pause of 0 returns false without asking.
    for (int left = ms; left > 0; left -= GIVE_UP_STEP_MS) {
        if (giving_up(hooks))
            return true;
        if (watch.look != nullptr)
            watch.look(watch.context);
        nap(hooks, left < GIVE_UP_STEP_MS ? left : GIVE_UP_STEP_MS);
    }
    return false;
}

// The slot is a reference, so the caller's own pointer becomes null and is not closed a second
// time.
void close_slot(NetConn*& slot) {
    conn_close(slot);
    slot = nullptr;
}

}  // namespace

void setup_tell(const SetupHooks& hooks, int notice) {
    if (hooks.notice)
        hooks.notice(notice);
}

void setup_tell_about(const SetupHooks& hooks, int notice, const char* detail) {
    // Without a notice_about hook the plain notice is told and the detail is dropped.
    if (hooks.notice_about)
        hooks.notice_about(notice, detail);
    else
        setup_tell(hooks, notice);
}

const char* setup_notice_text_about(int notice, const char* detail, char* out, int size) {
    const char* text = setup_notice_text(notice);
    const char* hole = std::strstr(text, "%s");
    // The text is copied around the hole and is not used as a format itself: "The game at %s~is
    // full" splits into "The game at ", the detail and "~is full". A null detail leaves the hole
    // empty, and a result longer than size is cut.
    if (hole == nullptr)
        std::snprintf(out, size, "%s", text);
    else
        std::snprintf(out, size, "%.*s%s%s", static_cast<int>(hole - text), text, detail ? detail : "", hole + 2);
    return out;
}

const char* setup_notice_title(int notice) {
    // An unknown number gives an empty string, not null, so callers can search or print the result
    // directly.
    return notice >= 0 && notice < NOTICE_COUNT ? NOTICE_WORDS[notice].title : "";
}

const char* setup_notice_text(int notice) {
    return notice >= 0 && notice < NOTICE_COUNT ? NOTICE_WORDS[notice].text : "";
}

int open_listener(int driver_id, NetConn*& listener, const SetupHooks& hooks) {
    // The empty binding: the driver's default local address and port.
    listener = conn_open(driver_id, "");
    if (listener == nullptr) {
        setup_tell(hooks, NOTICE_OPEN_FAILED);
        return SETUP_OPEN_FAILED;
    }
    // A listener that opened but cannot listen stays in its slot for the caller to close.
    if (conn_listen(listener) != 0) {
        setup_tell(hooks, NOTICE_ERROR);
        return SETUP_WAIT_FAILED;
    }
    return SETUP_OK;
}

// One accept poll: the first new connection whose source may take a seat
// beside the `seated` ones; the others it makes are closed at once, up to
// ACCEPTS_PER_POLL of them. Null when none.
NetConn* accept_seat(NetConn* listener, NetConn* const* seated, int seated_count) {
    // The bound ends the poll even when one source keeps connecting; connections left over wait
    // for the next poll. A returned client belongs to the caller.
    for (int k = 0; k < ACCEPTS_PER_POLL; k++) {
        NetConn* client = conn_accept(listener);
        if (client == nullptr)
            return nullptr;
        if (seat_source(seated, seated_count, conn_peer_address(client)) == SEAT_SOURCE_NEW)
            return client;
        conn_close(client);
    }
    return nullptr;
}

int start_as_server(int driver_id, NetConn*& slot, NetConn*& listener, int n, const SetupHooks& hooks) {
    return start_as_server_watched(driver_id, slot, listener, n, hooks, GatherWatch{});
}

int start_as_server_watched(int driver_id, NetConn*& slot, NetConn*& listener, int n, const SetupHooks& hooks,
                            const GatherWatch& watch, NetConn* const* seated) {
    // n numbers the clients from 1. The first call opens the listener and later calls use the same
    // one, so n = 1 must come first.
    if (n == 1) {
        setup_tell(hooks, NOTICE_SERVER_STARTS);
        const int opened = open_listener(driver_id, listener, hooks);
        if (opened != SETUP_OK)
            return opened;
    }
    for (;;) {
        // There is no time limit here: the wait lasts until a client is accepted or the hooks give
        // up.
        if (pause_unless_given_up(hooks, ACCEPT_PAUSE_MS, watch))
            return SETUP_GIVEN_UP;
        // Clients before this one fill the first n - 1 entries: for n = 3, seated[0] and seated[1]
        // are compared. Without a seated array no source is ruled out.
        if (NetConn* client = accept_seat(listener, seated, seated ? n - 1 : 0)) {
            slot = client;
            return SETUP_OK;
        }
    }
}

int start_as_client(int driver_id, NetConn*& slot, const char* address, const SetupHooks& hooks) {
    slot = conn_open(driver_id, nullptr);
    if (slot == nullptr) {
        setup_tell(hooks, NOTICE_OPEN_FAILED);
        return SETUP_OPEN_FAILED;
    }
    setup_tell(hooks, NOTICE_CLIENT_STARTS);
    std::fflush(stdout);
    // A host name is looked up first, with the same progress calls.
    char resolved[NET_ADDRESS_SIZE];
    // The slot is already open at this point, so a failed lookup must close it before returning.
    const int found = resolve_host_address(address, resolved, sizeof resolved, hooks);
    if (found != SETUP_OK) {
        close_slot(slot);
        return found;
    }
    // One progress call and one poll per cycle, as conn_connect_watch does,
    // but the pause between polls is given up as soon as the hooks ask.
    int poll = -1;
    // Taken after the lookup, so a slow name lookup does not use up the time allowed for
    // connecting.
    const int started = netlib_clock();
    // If the attempt cannot even start, poll keeps its -1 and the code falls through to the error
    // notice.
    if (conn_connect(slot, resolved) == 0) {
        for (;;) {
            // The answer is kept until after the poll, so a connection completed in this very
            // cycle still counts although progress asked to stop.
            const int stop = hooks.progress ? hooks.progress() : 0;
            poll = conn_check_connect(slot);
            if (poll != 0)
                break;
            if (stop != 0 || pause_unless_given_up(hooks, CONNECT_PAUSE_MS)) {
                close_slot(slot);
                return SETUP_GIVEN_UP;
            }
            // Checked after the pause, so the attempt can run over the limit by about one pause.
            if (netlib_clock() - started >= JOIN_GIVE_UP_MS) {
                close_slot(slot);
                return SETUP_NO_ANSWER;
            }
        }
    }
    if (poll > 0)
        return SETUP_OK;
    setup_tell(hooks, NOTICE_ERROR);
    close_slot(slot);
    return SETUP_WAIT_FAILED;
}

int send_player_count(NetConn* const* conns, int count) {
    uint8_t message[PLAYER_COUNT_MESSAGE_SIZE];
    put_player_count(message, count);
    int result = SETUP_OK;
    // Player p's connection is conns[p - 2]. A failed send is remembered in the result, but the
    // remaining clients still get their count.
    for (int p = 2; p <= count && p <= NET_MAX_PLAYERS; p++)
        if (conn_send(conns[p - 2], message, sizeof message) != 0)
            result = SETUP_SEND_FAILED;
    return result;
}

int await_player_count(NetConn* server, int* count, const SetupHooks& hooks) {
    // The limit starts afresh here: a join may spend up to JOIN_GIVE_UP_MS on connecting and as
    // much again waiting for the count.
    const int started = netlib_clock();
    while (conn_pending(server) == 0) {
        if (giving_up(hooks))
            return SETUP_GIVEN_UP;
        if (netlib_clock() - started >= JOIN_GIVE_UP_MS)
            return SETUP_NO_ANSWER;
        nap(hooks, COUNT_PAUSE_MS);
    }
    // Room for a whole "full" message, so that it shows; a longer message
    // is no count either.
    uint8_t message[CONTROL_HEADER_SIZE + 1];
    const int got = conn_receive(server, message, sizeof message);
    if (got < 0)
        conn_discard(server);  // larger than any count: it stays queued otherwise
    ControlMessage control;
    // got is tested first because a negative length must not become the size of the span.
    if (got > 0 && control_read(std::span<const uint8_t>(message, got), control) && control.kind == CONTROL_FULL)
        return SETUP_GAME_FULL;
    // 0 means the message was no valid count; *count is written on success alone.
    const int value = get_player_count(message, got);
    if (value == 0)
        return SETUP_BAD_COUNT;
    *count = value;
    return SETUP_OK;
}

int gather_clients(int driver_id, int count, NetConn** conns, NetConn*& listener, const SetupHooks& hooks) {
    return gather_clients_watched(driver_id, count, conns, listener, hooks, GatherWatch{});
}

int gather_clients_watched(int driver_id, int count, NetConn** conns, NetConn*& listener, const SetupHooks& hooks,
                           const GatherWatch& watch) {
    if (count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS)
        return SETUP_BAD_COUNT;
    for (int p = 2; p <= count; p++) {
        // For p = 3 this fills conns[1] as client 2, with conns[0] as the seat already taken. On
        // failure the clients gathered so far stay in conns.
        const int result = start_as_server_watched(driver_id, conns[p - 2], listener, p - 1, hooks, watch, conns);
        if (result != SETUP_OK)
            return result;
        // Runs before the notice, so the hook sees the new connection before a message box can
        // hold things up.
        if (hooks.joined != nullptr)
            hooks.joined(p, conns[p - 2]);
        if (p == 2)
            setup_tell(hooks, NOTICE_FOUND_FIRST);
        else if (p == 3)
            setup_tell(hooks, NOTICE_FOUND_SECOND);
    }
    // The count goes out once every seat is filled, as it is what lets a client leave
    // await_player_count and begin.
    return send_player_count(conns, count);
}

int join_server(int driver_id, const char* address, NetConn*& server, int* count, const SetupHooks& hooks) {
    const int result = start_as_client(driver_id, server, address, hooks);
    if (result != SETUP_OK)
        return result;
    // A failure here leaves the connection open in server, whereas start_as_client empties the
    // slot when it fails.
    return await_player_count(server, count, hooks);
}
