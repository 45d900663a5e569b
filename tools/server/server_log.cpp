// Texts of the dedicated server's event and stats lines.
#include "tools/server/server_log.h"

#include <cstdio>

std::string listening_line(const std::string& address) {
    return "listening on " + address;
}

std::string joined_line(int player, const std::string& address) {
    return "player " + std::to_string(player) + " joined from " + address;
}

std::string started_line(int players) {
    return "game started with " + std::to_string(players) + " players";
}

std::string silent_line(int player, int seconds) {
    return "player " + std::to_string(player) + " silent for " + std::to_string(seconds) + " s";
}

std::string back_line(int player) {
    return "player " + std::to_string(player) + " back";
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
        if (c.round_trip_ms < 0)
            std::snprintf(rtt, sizeof rtt, "-");
        else
            std::snprintf(rtt, sizeof rtt, "%dms", c.round_trip_ms);
        std::snprintf(group, sizeof group, "%s p%d in=%ld out=%ld unacked=%d rtt=%s resends=%ld quiet=%d.%ds",
                      i == 0 ? "" : ";", c.player, c.messages_in, c.messages_out, c.unacknowledged, rtt, c.resends,
                      c.quiet_ms / 1000, (c.quiet_ms % 1000) / 100);
        line += group;
    }
    if (refused > 0)
        line += "; refused=" + std::to_string(refused);
    return line;
}

void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
