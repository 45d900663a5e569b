// The network game set-up as the player sees it: the driver, address and
// player-count dialogs, the notices as message boxes and the progress dots,
// around the display-free steps of network_setup.h.
#pragma once

#include "netplay/network_setup.h"
#include "ui/dialog_form.h"

#include <cstdint>

// "Available Network Drivers": the driver list, "Enter selection:", the
// field [1], "Continue" [2], "Cancel" [3]. Its texts are built at run time.
constexpr int DRIVER_DIALOG_CANCEL = 3;
// "Connecting": "Enter IP Address (blank to be server)", the field [1],
// "Continue" [2], "Cancel" [3], "Search" [4] (right of "Cancel", in a
// frame made wider for it). The field takes a.b.c.d, a.b.c.d:port or a
// host name with or without a port.
constexpr int ADDRESS_DIALOG_CANCEL = 3;
constexpr int ADDRESS_DIALOG_SEARCH = 4;
// "Games found": a button per game (up to FOUND_GAMES_SHOWN, in the order
// they answered; clicking one joins it as if its address had been typed),
// then "Back" to the address dialog. A search that finds none tells
// NOTICE_NO_GAMES and goes back as well.
constexpr int FOUND_GAMES_SHOWN = 6;
constexpr int NETWORK_TEXTS_SIZE = 10240;
constexpr int NETWORK_TEXTS_ITEMS = 10;

// The frames and layouts of the three dialogs; the player-count dialog
// ("Network game": "Number of players:", the field [1], "Listen" [2]) with
// its texts.
extern const DialogForm DRIVER_DIALOG_FRAME;   // texts filled in by network_dialog
extern const DialogForm ADDRESS_DIALOG_FRAME;  // texts filled in by network_dialog
extern const DialogForm PLAYER_COUNT_DIALOG;
extern const DialogForm FOUND_DIALOG_FRAME;    // layout and texts built by network_dialog

// Where "Search" sends its query (discovery_search.h); null, the start
// value: search_targets. Tests keep the search on 127.0.0.1 with it.
void set_search_targets(int (*targets)(uint32_t* out, int max));

// The whole set-up, from the pause menu's "Network", with GAME_SETUP_HOOKS. A network game that
// runs is left first. Cancel in the driver or address dialog, a driver
// other than 3 or one that does not start end it with nothing changed; a
// failed or given-up set-up shows "Connection failed!" and leaves the
// network game, so every remote player is inactive and the count 0.
void network_dialog();
// The same with other hooks (tests watch the notices through them).
void network_dialog_with(const SetupHooks& hooks);

// Progress of a client's connection attempt: one '.' on standard output,
// flushed; 0, so it never stops the attempt.
int connect_progress_dot();

// The hooks the game's set-up runs with: notices as message boxes with one
// OK button, given up after a press of KEY_TILDE made during the set-up's
// waits, while it is held, or once the program is asked to end, progress
// dots, and the dialog input's sleep.
extern const SetupHooks GAME_SETUP_HOOKS;
void show_setup_notice(int notice);
void show_setup_notice_about(int notice, const char* detail);
int setup_waits_given_up();
void setup_sleep(int ms);
