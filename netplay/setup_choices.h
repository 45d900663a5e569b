// What the player types into the network set-up's dialogs, read without any
// display: the driver selection, the address, the number of players, and the
// list of drivers the first dialog shows.
#pragma once

#include "net/netlib.h"
#include "netplay/net_game.h"

#include <cstddef>

constexpr int DRIVER_LIST_SIZE = 1024;  // the driver dialog's list text, LABEL_END included

// A typed number read like the C library's string-to-integer: leading blanks
// skipped, an optional sign, the digits up to the first other character; no
// digits gives 0. Values beyond the int range stop at its ends.
int parse_decimal(const char* text);

// 1 when the typed selection names the one driver the game offers
// (DRIVER_ID_WINSOCK_WIN), else 0.
int driver_choice_offered(const char* typed);

// The address as typed, cut at the first line feed, into out (at most
// size - 1 bytes). 1 when it makes this program a client (not empty), 0 when
// it makes it the server.
int network_address_from_entry(const char* typed, char* out, size_t size);

// The number of players typed into the player-count dialog: 2 to 8 as typed,
// anything else (below 2, above 8, not a number) is 2.
int parse_player_count(const char* typed);

// The driver dialog's list: "id. name" for each entry of the names table in
// order, joined by '~' and ended by LABEL_END, never more than size - 1
// bytes and a NUL. An empty table gives the empty text.
void build_driver_list(const DriverNameEntry* names, char* out, size_t size);
