// Marking silent clients gone and bringing them back.
#include "netplay/silence_rule.h"

#include <cstdint>

void apply_silence_rule(NetGame& game, int count, int now) {
    for (int p = FIRST_REMOTE_PLAYER; p <= count && p <= NET_MAX_PLAYERS; p++) {
        PeerExchange& peer = game.peers[p - FIRST_REMOTE_PLAYER];
        // Unsigned difference: right across a wrap of the clock.
        const uint32_t quiet = static_cast<uint32_t>(now) - static_cast<uint32_t>(peer.last_heard.load());
        const bool silent = quiet > static_cast<uint32_t>(SILENCE_LIMIT_MS);
        if (silent)
            (*game.players)[p - 1].active.store(0);
        peer.silent.store(silent ? 1 : 0);
    }
}
