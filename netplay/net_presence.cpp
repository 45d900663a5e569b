// Joins, leaves, returns, chat lines and the server's end as events.
#include "netplay/net_presence.h"

#include <cstdio>
#include <cstring>

// Turns changes in who is present, chat lines and the loss of the server into NetEvents on
// game.events. Presence is compared with slot.present, where -1 means not looked at yet, so
// repeating the same state queues nothing. Names and chat text pass through filter_text before
// they enter an event.
void note_presence(NetGame& game, int local, int number, bool here, int now) {
    if (local < 1 || local > NET_MAX_PLAYERS)
        return;
    SlotView& slot = game.slots[local - 1];
    const int present = here ? 1 : 0;
    if (slot.present == present)
        return;
    const bool first_look = slot.present == -1;
    slot.present = static_cast<int8_t>(present);
    if (first_look && !here)
        return;
    NetEvent event;
    event.player = number;
    if (here) {
        // last_name is saved when the slot empties: Ann leaving and returning gives BACK, Bob
        // taking her slot gives JOINED.
        const bool same = slot.ever_present && strcmp(slot.last_name, slot.name) == 0;
        event.kind = same ? NET_EVENT_BACK : NET_EVENT_JOINED;
        slot.ever_present = 1;
        filter_text(slot.name, event.name);
        if (game.is_client == 0) {
            const char* from = conn_peer_address(player_conn(game, local));
            std::snprintf(event.text, sizeof event.text, "%s", from ? from : "?");
        }
    } else {
        event.kind = NET_EVENT_LEFT;
        filter_text(slot.name, slot.last_name);
        filter_text(slot.name, event.name);
        // Whole seconds of silence: last heard 2500 ms ago gives 2. The bound keeps the peers
        // index from going negative.
        if (game.is_client == 0 && local >= FIRST_REMOTE_PLAYER)
            event.value = (now - game.peers[local - FIRST_REMOTE_PLAYER].last_heard.load()) / 1000;
    }
    net_events_push(game.events, event);
}

void tell_chat(NetGame& game, int number, const char* name, const char* text) {
    NetEvent event;
    event.kind = NET_EVENT_CHAT;
    event.player = number;
    filter_text(name, event.name);
    char line[EXT_TEXT_SIZE];
    filter_text(text, line);
    std::snprintf(event.text, sizeof event.text, "%s", line);
    net_events_push(game.events, event);
}

void tell_server_gone(NetGame& game, int why) {
    // The exchange lets one caller through, even when two threads report the loss together.
    if (game.server_gone.exchange(1) != 0)
        return;
    NetEvent event;
    event.kind = NET_EVENT_SERVER_GONE;
    event.value = why;
    net_events_push(game.events, event);
}
