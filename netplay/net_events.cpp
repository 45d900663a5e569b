// The event ring of a network game.
#include "netplay/net_events.h"

#include <cstdio>

// A full ring gives up its oldest slot to the new event: with first 63 and count 64, first becomes
// 0, count 63, and the event goes into slot 63.
void net_events_push(NetEventQueue& queue, const NetEvent& event) {
    if (queue.count == NET_EVENT_QUEUE) {
        queue.first = (queue.first + 1) % NET_EVENT_QUEUE;
        queue.count--;
        queue.dropped++;
    }
    queue.ring[(queue.first + queue.count) % NET_EVENT_QUEUE] = event;
    queue.count++;
}

// Events beyond max stay queued in order for the next call.
int net_events_pop(NetEventQueue& queue, NetEvent* out, int max) {
    int n = 0;
    while (n < max && queue.count > 0) {
        out[n++] = queue.ring[queue.first];
        queue.first = (queue.first + 1) % NET_EVENT_QUEUE;
        queue.count--;
    }
    return n;
}

// Returns out, so that a call can stand directly as an argument.
const char* player_label(const char* name, int player, char* out, int size) {
    if (name != nullptr && name[0] != '\0')
        std::snprintf(out, size, "%s", name);
    else
        std::snprintf(out, size, "player %d", player);
    return out;
}
