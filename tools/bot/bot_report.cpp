// The bot's JSON lines about player records.
#include "tools/bot/bot_report.h"

#include "netplay/net_events.h"
#include "tools/bot/json_line.h"

// Turns player records and network game events into the bot's JSON lines. log_changes takes a
// snapshot of each player's record with seen_state_of, compares it with the one kept in the
// caller's SeenLog and appends a state_json line only where they differ. event_json works apart
// from that log and builds one line from one event.
SeenState seen_state_of(const PlayerRecord& r) {
    return {r.active, r.x, r.y, r.facing, r.frame};
}

std::string state_json(int64_t t_ms, const char* kind, int player, int slot, const SeenState& s) {
    return JsonLine()
        .number("t", t_ms)
        .text("kind", kind)
        .number("player", player)
        .number("slot", slot)
        .number("active", s.active)
        .number("x", s.x)
        .number("y", s.y)
        .number("facing", s.facing)
        .number("frame", s.frame)
        .str();
}

void log_changes(SeenLog* log, int players, int64_t t_ms, std::string* out, const int* numbers) {
    // SeenLog has PLAYER_COUNT + 1 entries, indexed from 1, so a larger count would run past its
    // arrays.
    if (players > PLAYER_COUNT)
        players = PLAYER_COUNT;
    for (int p = 1; p <= players; p++) {
        const SeenState now = seen_state_of(player(p));
        // The printed flag gets a player's first line out even when the record is all zeros and so
        // equals the initial last entry.
        if (log->printed[p] && log->last[p] == now)
            continue;
        log->last[p] = now;
        log->printed[p] = true;
        // With numbers[2] == 5, slot 2 is printed as player 5; with 0 there, or no table, it is
        // printed as player 2.
        const int number = numbers != nullptr && numbers[p] != 0 ? numbers[p] : p;
        *out += state_json(t_ms, p == 1 ? "self" : "seen", number, p, now);
        *out += '\n';
    }
}

// A kind without a case gives "", dropping the started line, so the caller must test for an empty
// result before adding a line end.
std::string event_json(int64_t t_ms, const NetEvent& event) {
    JsonLine line;
    line.number("t", t_ms);
    switch (event.kind) {
    case NET_EVENT_JOINED:
    case NET_EVENT_LEFT:
    case NET_EVENT_BACK:
        line.text("event", event.kind == NET_EVENT_JOINED ? "joined" : event.kind == NET_EVENT_LEFT ? "left" : "back");
        return line.number("player", event.player).text("name", event.name).str();
    case NET_EVENT_CHAT:
        return line.text("event", "chat").number("player", event.player).text("name", event.name).text("text", event.text).str();
    case NET_EVENT_MAP:
        return line.text("event", "map").number("bytes", event.value).number("result", event.result).str();
    case NET_EVENT_SERVER_QUIET:
        return line.text("event", "server_quiet").number("seconds", event.value).str();
    case NET_EVENT_OTHER_ADDRESS:
        return line.text("event", "answered_from").text("address", event.text).str();
    case NET_EVENT_SERVER_GONE:
        return line.text("event", "server_gone").text("why", event.value == SERVER_GONE_ENDED ? "ended" : "silent").str();
    default:
        return "";
    }
}
