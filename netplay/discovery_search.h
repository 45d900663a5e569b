// Searching for games on the local network: one query to the broadcast
// address of every IPv4 interface and to this machine (127.0.0.1), then the
// replies that come within the search's time, one entry per game.
#pragma once

#include "net/interface_addresses.h"
#include "netplay/discovery_message.h"

#include <cstdint>

constexpr int SEARCH_MS = 1000;          // how long a search collects replies
constexpr int FOUND_GAMES_MAX = 16;       // games a search keeps
constexpr int SEARCH_TARGETS_MAX = 16;    // broadcast addresses a search sends to
constexpr int FOUND_GAME_TEXT_SIZE = 96;

// A game that answered: the host its reply came from and what it said.
struct FoundGame {
    uint32_t host = 0;  // host byte order
    DiscoveryReply reply{};
};

// What a search was told; every member may be null.
struct SearchHooks {
    int (*give_up)() = nullptr;          // non-zero: end the search now
    void (*found)(const FoundGame& game) = nullptr;  // each new game, as it answers
    // Where the query goes: at most `max` hosts into out, how many; null:
    // search_targets. Tests keep searches off the real interfaces with it.
    int (*targets)(uint32_t* out, int max) = nullptr;
};

// 127.0.0.1, 127.255.255.255 (every server of this machine, also several
// that share the discovery port) and the broadcast address of every IPv4
// interface: at most `max` (2 or more) into out; how many.
constexpr uint32_t LOOPBACK_BROADCAST = 0x7FFFFFFFu;
int search_targets(uint32_t* out, int max);

// Searches for `ms` milliseconds (SEARCH_MS for the dialog) on discovery
// port `port`: up to `max` games into out, in the order they answered,
// one per host and game port (a game of this machine once, however many
// of its addresses it answered from). The number found, or -1 when no socket could
// be opened or no query sent.
int search_for_games(int port, int ms, FoundGame* out, int max, const SearchHooks& hooks);

// "Ann's game  192.168.1.20:24785  2 of 3" for a button, into out; the
// host's name cut to 24 characters so that the line fits the dialog.
void found_game_text(const FoundGame& game, char* out, int size);
// "192.168.1.20:24785": the address that joins the game, into out.
void found_game_address(const FoundGame& game, char* out, int size);
