// What the bot prints: a JSON line whenever its own player or one of the
// remote players it holds changes, and lines for joining, the end of the
// walk, the end of the run and failures. Every line has "t" (milliseconds
// since the bot started) and "kind".
#pragma once

#include "world/world.h"

#include <array>
#include <cstdint>
#include <string>

// The five fields of a player record that travel between machines.
struct SeenState {
    int active, x, y, facing, frame;
    bool operator==(const SeenState&) const = default;
};

SeenState seen_state_of(const PlayerRecord& record);

// {"t":..,"kind":"self"|"seen","player":p,"slot":s,"active":..,"x":..,"y":..,"facing":..,"frame":..}
// `player` is the server's number for the player, `slot` the bot's own.
std::string state_json(int64_t t_ms, const char* kind, int player, int slot, const SeenState& state);

// Remembers what was last printed of each player and prints what changed.
struct SeenLog {
    std::array<SeenState, PLAYER_COUNT + 1> last{};  // by player number
    std::array<bool, PLAYER_COUNT + 1> printed{};
};

// Lines for every player from 1 (as "self") to `players` whose record differs
// from the last one printed; appended to *out, each with its line end.
// numbers[s] is the server's number for slot s (0: not known, and the slot
// number is printed as the player).
void log_changes(SeenLog* log, int players, int64_t t_ms, std::string* out, const int* numbers = nullptr);

struct NetEvent;
// The JSON line of a network game event, or "" for events the bot does not
// print: {"event":"joined"|"left"|"back","player":P,"name":".."},
// {"event":"chat","player":P,"name":"..","text":".."}, {"event":"map","bytes":N,"result":R},
// {"event":"server_gone","why":"ended"|"silent"}, {"event":"server_quiet","seconds":S}.
std::string event_json(int64_t t_ms, const NetEvent& event);
