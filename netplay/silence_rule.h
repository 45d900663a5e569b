// Players who left disappear: the server treats a client that has sent
// nothing for SILENCE_LIMIT_MS as gone. Its record becomes inactive, so the
// states relayed to everyone else carry active 0 and nobody draws it; the
// next message it sends brings it back, as the tick copies that block,
// active flag included, into its record. Nothing on the wire changes.
// Game-hosted and dedicated servers run it alike, from the tick.
#pragma once

#include "netplay/net_game.h"

constexpr int SILENCE_LIMIT_MS = 10000;

// For players 2 to `count` of a server's game at netlib_clock `now`: marks
// peers silent (peer.silent 1, record inactive) whose last message is more
// than SILENCE_LIMIT_MS old, and clears the mark of those heard since.
// Called by the tick after it has taken the waiting messages and before
// it builds the states it sends.
void apply_silence_rule(NetGame& game, int count, int now);
