// The bot's JSON lines about player records.
#include "tools/bot/bot_report.h"

#include "tools/bot/json_line.h"

SeenState seen_state_of(const PlayerRecord& r) {
    return {r.active, r.x, r.y, r.facing, r.frame};
}

std::string state_json(int64_t t_ms, const char* kind, int player, const SeenState& s) {
    return JsonLine()
        .number("t", t_ms)
        .text("kind", kind)
        .number("player", player)
        .number("active", s.active)
        .number("x", s.x)
        .number("y", s.y)
        .number("facing", s.facing)
        .number("frame", s.frame)
        .str();
}

void log_changes(SeenLog* log, int players, int64_t t_ms, std::string* out) {
    if (players > PLAYER_COUNT)
        players = PLAYER_COUNT;
    for (int p = 1; p <= players; p++) {
        const SeenState now = seen_state_of(player(p));
        if (log->printed[p] && log->last[p] == now)
            continue;
        log->last[p] = now;
        log->printed[p] = true;
        *out += state_json(t_ms, p == 1 ? "self" : "seen", p, now);
        *out += '\n';
    }
}
