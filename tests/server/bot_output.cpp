// Parsing the bots' JSON lines.
#include "tests/server/bot_output.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

// Turns the lines a bot prints into a BotView by plain text search, without a JSON parser.
// read_bot_view goes through the output once, picks fields out of each line with json_number and
// json_text, and lets the line's kind decide which part of the view to fill. follows_path and
// distinct_spots then judge the sightings collected there. Each call reads from the start of the
// output, so a test can poll while the bot is still writing.
long json_number(const std::string& line, const char* key, long fallback) {
    const std::string needle = std::string("\"") + key + "\":";
    const size_t at = line.find(needle);
    if (at == std::string::npos)
        return fallback;
    const char* start = line.c_str() + at + needle.size();
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    // strtol leaves end at start when it finds no number, so "x":"a" gives the fallback and not 0.
    return end == start ? fallback : value;
}

std::string json_text(const std::string& line, const char* key) {
    const std::string needle = std::string("\"") + key + "\":\"";
    const size_t at = line.find(needle);
    if (at == std::string::npos)
        return "";
    const size_t from = at + needle.size();
    const size_t to = line.find('"', from);
    // A text without its closing quote, as in a half-written line, counts as absent.
    return to == std::string::npos ? "" : line.substr(from, to - from);
}

BotView read_bot_view(const std::string& path) {
    BotView view;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::string kind = json_text(line, "kind");
        // Lines without a kind add an empty string, which keeps one entry per line.
        view.kinds.push_back(kind);
        const Spot at{static_cast<int>(json_number(line, "x", 0)), static_cast<int>(json_number(line, "y", 0))};
        if (kind == "joined") {
            view.joined_players = static_cast<int>(json_number(line, "players", 0));
        } else if (kind == "self") {
            // Standing still adds nothing: (3,4), (3,4), (4,4) is stored as two steps, but a later
            // return to (3,4) is a new one.
            if (view.path.empty() || !(view.path.back() == at))
                view.path.push_back(at);
        } else if (kind == "seen") {
            // By the bot's own slot; "player" is the server's number.
            const long p = json_number(line, "slot", json_number(line, "player", 0));
            // The array has indexes 0 to 8, so this check also guards the access below.
            if (p >= 2 && p <= 8)
                view.seen[p].push_back({json_number(line, "t", 0), static_cast<int>(json_number(line, "active", 0)), at,
                                        static_cast<int>(json_number(line, "player", 0))});
        } else if (kind == "walk_end") {
            view.walk_ended = true;
            view.walk_end = at;
        } else if (kind == "end") {
            view.ended = true;
            view.rounds = json_number(line, "rounds", 0);
            view.max_gap_ms = json_number(line, "max_gap_ms", -1);
        } else if (kind == "error" || kind == "refused") {
            view.messages.push_back(json_text(line, "message"));
        }
        if (const std::string event = json_text(line, "event"); !event.empty())
            view.events.push_back({event, static_cast<int>(json_number(line, "player", 0)), json_text(line, "name"),
                                   json_text(line, "text"), json_text(line, "why"), json_number(line, "t", 0),
                                   json_number(line, "bytes", 0), json_number(line, "result", 0)});
    }
    return view;
}

bool follows_path(const std::vector<SeenRecord>& seen, const std::vector<Spot>& path, std::string* why) {
    size_t at = 0;
    for (const SeenRecord& s : seen) {
        // Starts at the last match, not after it, so a repeated position passes. With path A, B,
        // C, the sightings A, A, C pass and C, A fails.
        size_t i = at;
        while (i < path.size() && !(path[i] == s.at))
            i++;
        if (i == path.size()) {
            *why = "(" + std::to_string(s.at.x) + "," + std::to_string(s.at.y) + ") at t=" + std::to_string(s.t) +
                   " is not on the walker's path after step " + std::to_string(at);
            return false;
        }
        // Taking the earliest match leaves the most path for later sightings.
        at = i;
    }
    return true;
}

int distinct_spots(const std::vector<SeenRecord>& seen) {
    std::set<std::pair<int, int>> spots;
    for (const SeenRecord& s : seen)
        spots.insert({s.at.x, s.at.y});
    return static_cast<int>(spots.size());
}
