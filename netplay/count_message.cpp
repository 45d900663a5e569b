// Writing and reading the player count message.
#include "netplay/count_message.h"

#include "netplay/net_game.h"
#include "netplay/state_block.h"

void put_player_count(uint8_t out[PLAYER_COUNT_MESSAGE_SIZE], int count) {
    put_le16(out, static_cast<int16_t>(count));
}

int get_player_count(const uint8_t* bytes, int size) {
    if (bytes == nullptr || size != PLAYER_COUNT_MESSAGE_SIZE)
        return 0;
    // Read as signed, so a value with the top bit set comes out negative and fails the lower
    // bound.
    const int count = get_le16(bytes);
    return count >= NET_MIN_PLAYERS && count <= NET_MAX_PLAYERS ? count : 0;
}
