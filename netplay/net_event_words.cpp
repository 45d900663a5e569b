// Console lines and notices for the events of a network game.
#include "netplay/net_event_words.h"

#include "world/map_file_codec.h"

#include <cstdio>

// The player's label is made before the switch because several lines begin with it. Kinds without
// a line, such as NET_EVENT_REFUSED, return false and leave out untouched.
bool event_console_line(const NetEvent& event, char* out, int size) {
    char who[EXT_TEXT_SIZE + 16];
    player_label(event.name, event.player, who, sizeof who);
    switch (event.kind) {
    case NET_EVENT_JOINED: std::snprintf(out, size, "%s joined", who); return true;
    case NET_EVENT_LEFT: std::snprintf(out, size, "%s left", who); return true;
    case NET_EVENT_BACK: std::snprintf(out, size, "%s is back", who); return true;
    case NET_EVENT_CHAT: std::snprintf(out, size, "%s: %s", who, event.text); return true;
    // Expects the result net_game_poll has filled in; MAP_MESSAGE_WAITING has no wording of its
    // own here. Damage is told apart first because it is not one of the map reader's results.
    case NET_EVENT_MAP:
        if (event.result == DECODE_OK)
            std::snprintf(out, size, "Playing the host's map");
        else if (event.result == MAP_MESSAGE_DAMAGED)
            std::snprintf(out, size, "Host's map refused: damaged");
        else
            std::snprintf(out, size, "Host's map refused: %s", map_refusal_reason(event.result));
        return true;
    case NET_EVENT_OTHER_ADDRESS: std::snprintf(out, size, "The server answered from %s", event.text); return true;
    case NET_EVENT_SERVER_QUIET:
        std::snprintf(out, size, "No word from the server for %d s", event.value);
        return true;
    default: return false;
    }
}

const char* server_gone_title() {
    return "Network game";
}

// Any reason but SERVER_GONE_ENDED gets the silence text. Its 30 seconds are written out, not
// taken from SERVER_GONE_MS, so the two must be changed together.
const char* server_gone_text(int why) {
    return why == SERVER_GONE_ENDED ? "The server ended the game." :
                                      "The server is gone: nothing~heard from it for 30 seconds.~You play on alone.";
}
