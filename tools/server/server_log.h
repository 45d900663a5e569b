// The dedicated server's output: one line per event and a stats line every
// ten seconds, each written whole and flushed at once.
#pragma once

#include "netplay/net_events.h"

#include <string>

constexpr int STATS_PERIOD_MS = 10000;

// What the stats line shows of one client.
struct ClientStats {
    int player;             // 2 to 8
    long messages_in;       // messages taken from this client
    long messages_out;      // messages sent to it
    int unacknowledged;     // sent, not yet acknowledged
    int round_trip_ms;      // smoothed round-trip time, -1 while unknown
    long resends;           // packets sent again
    int quiet_ms;           // since its last answer
};

std::string listening_line(const std::string& address);
// Whether searches for games are answered on the discovery port.
std::string discovery_line(int port, bool answering);
// A player as the lines name it: "player 3 \"Ann\"", or "player 3" without a
// name. Names come filtered from the tick (printable ASCII only).
std::string player_words(int player, const std::string& name);
std::string joined_line(int player, const std::string& name, const std::string& address);
std::string started_line(int seats);
std::string all_seated_line(int seats);
std::string silent_line(int player, const std::string& name, int seconds);
std::string back_line(int player, const std::string& name);
std::string chat_line(int player, const std::string& name, const std::string& text);
// The line for an event of the game: joins, silences, returns and chat;
// "" for the others.
std::string event_line(const NetEvent& event);
std::string refused_line(const std::string& address);
std::string stopping_line(const char* why);
// "stats" then one group per client, and the refused joins when there were any.
std::string stats_line(const ClientStats* clients, int count, long refused);

// Writes the line and a line end to standard output and flushes it.
void print_line(const std::string& line);
