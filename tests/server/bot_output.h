// Reading what a bot printed: its own path, what it saw of every other
// player, and its joining and end lines.
#pragma once

#include <array>
#include <string>
#include <vector>

struct Spot {
    int x, y;
    bool operator==(const Spot&) const = default;
};

struct SeenRecord {
    long t;
    int active;
    Spot at;
    int number = 0;  // the server's number for the player, as the bot printed it
};

// One {"event":...} line.
struct BotEvent {
    std::string event;
    int player;
    std::string name, text, why;
    long t, bytes, result;
};

struct BotView {
    int joined_players = 0;  // from the "joined" line; 0 if none
    std::vector<Spot> path;  // its own positions in order ("self" lines)
    std::array<std::vector<SeenRecord>, 9> seen;  // by player number 2 to 8
    bool walk_ended = false;
    Spot walk_end{};
    bool ended = false;  // the "end" line
    long rounds = 0;
    long max_gap_ms = -1;
    std::vector<std::string> kinds;  // the kind of every line, in order
    std::vector<std::string> messages;  // "message" texts of error lines
    std::vector<BotEvent> events;       // the event lines, in order
};

// The number after "key": in a JSON line, or `fallback`.
long json_number(const std::string& line, const char* key, long fallback);
std::string json_text(const std::string& line, const char* key);

BotView read_bot_view(const std::string& path);

// True when every position in `seen` is one of `path`, in the path's order
// (a position may repeat while the walker stands). Otherwise false with the
// first position out of place in *why.
bool follows_path(const std::vector<SeenRecord>& seen, const std::vector<Spot>& path, std::string* why);

// The distinct positions among `seen`.
int distinct_spots(const std::vector<SeenRecord>& seen);
