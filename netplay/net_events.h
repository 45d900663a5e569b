// What happened in a network game, as the tick found it: players joining,
// leaving and coming back, chat lines, the host's map, a server that went
// quiet or away, seats taken and refused. The tick queues them; the front
// end (the game's console, the server's lines, the bot's JSON) takes them
// on its own thread. Texts in an event are filtered already.
#pragma once

#include "net/netlib.h"
#include "netplay/player_extension.h"

#include <array>
#include <cstdint>

enum NetEventKind {
    NET_EVENT_JOINED,        // player, name; text: the address (server only)
    NET_EVENT_LEFT,          // player, name; value: seconds of silence (server only)
    NET_EVENT_BACK,          // player, name
    NET_EVENT_CHAT,          // player, name, text
    NET_EVENT_MAP,           // value: bytes of the map message; result: DECODE_* once applied
    NET_EVENT_SERVER_QUIET,  // value: seconds heard nothing
    NET_EVENT_SERVER_GONE,   // value: SERVER_GONE_*
    NET_EVENT_REFUSED,       // text: the address of a joiner no seat was left for
    NET_EVENT_OTHER_ADDRESS, // text: the address a joined server answered from, not the one asked
};

// The result of a MAP event: waiting to be read (as the tick queues it),
// damaged (not a whole map message), or the map reader's DECODE_* result.
constexpr int MAP_MESSAGE_WAITING = -1;
constexpr int MAP_MESSAGE_DAMAGED = -2;

constexpr int SERVER_GONE_SILENT = 1;  // nothing heard for SERVER_GONE_MS
constexpr int SERVER_GONE_ENDED = 2;   // the server said it ended the game

struct NetEvent {
    int kind = 0;
    int player = 0;  // by the server's numbering; 0 when none
    int value = 0;
    int result = 0;
    char name[EXT_TEXT_SIZE] = {};  // "" when the player has none
    char text[NET_ADDRESS_SIZE] = {};
};

constexpr int NET_EVENT_QUEUE = 64;

// A ring of events; when full, the oldest is dropped and counted.
struct NetEventQueue {
    std::array<NetEvent, NET_EVENT_QUEUE> ring{};
    uint32_t first = 0, count = 0;
    uint32_t dropped = 0;
};

void net_events_push(NetEventQueue& queue, const NetEvent& event);
// Moves up to `max` events into `out`, oldest first; their number.
int net_events_pop(NetEventQueue& queue, NetEvent* out, int max);

// How a player is called: its name, or "player N" without one. `out` holds
// at least EXT_TEXT_SIZE bytes.
const char* player_label(const char* name, int player, char* out, int size);
