// The words a player reads for each event of a network game: the console
// lines ("Ann joined", "Ann: hello") and the notice when the server is
// gone. Display-free, so the game and its tests share them.
#pragma once

#include "netplay/net_events.h"

constexpr int EVENT_LINE_SIZE = 96;

// The console line for `event` into out; false for events that have none.
bool event_console_line(const NetEvent& event, char* out, int size);

// The notice shown when the game is left because the server is gone
// (SERVER_GONE_*): its title and its text ('~' breaks lines).
const char* server_gone_title();
const char* server_gone_text(int why);
