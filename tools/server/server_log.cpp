// Texts of the dedicated server's event and stats lines.
#include "tools/server/server_log.h"

#include <cstdio>

// Words the server's log lines and writes them to standard output. The line functions only return
// text without a newline; print_line adds it and does the writing. event_line picks the wording
// for a network event, and player_words and seats_words keep shared phrases alike from line to
// line.
std::string listening_line(const std::string& address) {
    return "listening on " + address;
}

std::string discovery_line(int port, bool answering) {
    const std::string where = "UDP port " + std::to_string(port);
    return answering ? "answering searches on " + where : "cannot answer searches: " + where + " cannot be had";
}

// Gives 'player 3 "Ann"', or just 'player 3' while the name is empty.
std::string player_words(int player, const std::string& name) {
    std::string words = "player " + std::to_string(player);
    if (!name.empty())
        words += " \"" + name + "\"";
    return words;
}

std::string joined_line(int player, const std::string& name, const std::string& address) {
    return player_words(player, name) + " joined from " + address;
}

namespace {

std::string seats_words(int seats) {
    return std::to_string(seats) + (seats == 1 ? " seat" : " seats");
}

}  // namespace

std::string started_line(int seats) {
    return "game started with " + seats_words(seats);
}

// One seat has its own wording, as "all 1 seat taken" would read badly.
std::string all_seated_line(int seats) {
    return seats == 1 ? "the 1 seat taken" : "all " + seats_words(seats) + " taken";
}

std::string silent_line(int player, const std::string& name, int seconds) {
    return player_words(player, name) + " silent for " + std::to_string(seconds) + " s";
}

std::string back_line(int player, const std::string& name) {
    return player_words(player, name) + " back";
}

std::string chat_line(int player, const std::string& name, const std::string& text) {
    return player_words(player, name) + ": " + text;
}

// The meaning of an event's fields depends on its kind: text is the address for a join but the
// message for a chat, and value is the seconds of silence when a player has left.
std::string event_line(const NetEvent& event) {
    switch (event.kind) {
    case NET_EVENT_JOINED: return joined_line(event.player, event.name, event.text);
    case NET_EVENT_LEFT: return silent_line(event.player, event.name, event.value);
    case NET_EVENT_BACK: return back_line(event.player, event.name);
    case NET_EVENT_CHAT: return chat_line(event.player, event.name, event.text);
    // An empty result means there is no line to print; print_line would turn it into a blank one.
    default: return "";  // refusals: server_watch_lines
    }
}

std::string refused_line(const std::string& address) {
    return "refused " + address + ": the game is full (further refusals are counted in the stats line)";
}

std::string stopping_line(const char* why) {
    return std::string("stopping: ") + why;
}

std::string stats_line(const ClientStats* clients, int count, long refused) {
    std::string line = "stats";
    char group[200];
    for (int i = 0; i < count; i++) {
        const ClientStats& c = clients[i];
        char rtt[32];
        // A negative round trip stands for no measurement and shows as "-".
        if (c.round_trip_ms < 0)
            std::snprintf(rtt, sizeof rtt, "-");
        else
            std::snprintf(rtt, sizeof rtt, "%dms", c.round_trip_ms);
        // Quiet time is cut to tenths, not rounded: 12380 ms gives 12.3s. The first group follows
        // "stats" after a space, later ones after a semicolon.
        std::snprintf(group, sizeof group, "%s p%d in=%ld out=%ld unacked=%d rtt=%s resends=%ld quiet=%d.%ds",
                      i == 0 ? "" : ";", c.player, c.messages_in, c.messages_out, c.unacknowledged, rtt, c.resends,
                      c.quiet_ms / 1000, (c.quiet_ms % 1000) / 100);
        line += group;
    }
    // Left out at zero. Without clients the line can be just "stats; refused=2".
    if (refused > 0)
        line += "; refused=" + std::to_string(refused);
    return line;
}

void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe or file is usually buffered in blocks; flushing makes each line appear at
    // once.
    std::fflush(stdout);
}
