// Chat lines in, events out, the host's map shared and applied.
#include "netplay/net_game_front.h"

#include <cstring>

namespace {

// Holds the tick lock for one scope, so that early returns release it too. The lock is a plain
// flag: taking it again on the same thread would spin forever, so nothing called within the scope
// may lock it. Copying is barred because each copy would unlock once more.
class HeldTickLock {
public:
    explicit HeldTickLock(NetGame& game) : game_(game) { lock_tick(game_); }
    ~HeldTickLock() { unlock_tick(game_); }
    HeldTickLock(const HeldTickLock&) = delete;
    HeldTickLock& operator=(const HeldTickLock&) = delete;

private:
    NetGame& game_;
};

MapImage scratch;  // main thread only

// Reads the waiting map into the world; the reader's result.
int apply_waiting_map(NetGame& game) {
    const int length = game.map_in_length;
    // Marked as taken before reading, so a refused map is not tried again for a later event.
    game.map_in_length = -1;
    const int found = read_map_file_bytes(std::span<const uint8_t>(game.map_in, length), scratch);
    // The bytes were read into scratch, so a refused map leaves the world as it was.
    if (found != DECODE_OK)
        return found;
    // Only the first host map saves the program's own; saving again at the second would replace it
    // with the host's first map.
    if (!game.map_kept) {
        map_image_take(*game.world, game.kept_map);
        game.map_kept = true;
    }
    map_image_put(scratch, *game.world);
    return DECODE_OK;
}

}  // namespace

void net_game_set_name(NetGame& game, const char* name) {
    HeldTickLock lock(game);
    filter_text(name, game.own_name);
}

// A client queues the line for the server and returns the queue's result. The server has no one to
// send it to first, so it enters the relay directly as player 1's.
int net_game_say(NetGame& game, const char* text) {
    HeldTickLock lock(game);
    if (game.is_client == 1)
        return chat_outbox_push(game.outbox, text);
    chat_relay_add(game.relay, 1, text);
    return 0;
}

// The lock is held while a map is applied as well; ticks that start meanwhile return at once.
int net_game_poll(NetGame& game, NetEvent* out, int max) {
    HeldTickLock lock(game);
    const int n = net_events_pop(game.events, out, max);
    for (int i = 0; i < n; i++) {
        NetEvent& event = out[i];
        if (event.kind != NET_EVENT_MAP || event.result != MAP_MESSAGE_WAITING)
            continue;
        // Only the latest map that arrived is read; an older event finds it gone.
        event.result = game.map_in_length >= 0 && game.world != nullptr ? apply_waiting_map(game) : DECODE_OK;
    }
    return n;
}

// Entry 0, this program's own, is not written. Unnamed players get the server's number, not the
// local one: local player 2 with number 1 reads "player 1".
void net_game_names(NetGame& game, char (*names)[EXT_TEXT_SIZE]) {
    HeldTickLock lock(game);
    for (int p = FIRST_REMOTE_PLAYER; p <= NET_MAX_PLAYERS; p++) {
        const SlotView& slot = game.slots[p - 1];
        if (slot.number == 0)
            names[p - 1][0] = '\0';
        else
            player_label(slot.name, slot.number, names[p - 1], EXT_TEXT_SIZE);
    }
}

int net_game_share_map(NetGame& game) {
    if (game.world == nullptr || game.is_client != 0)
        return -1;
    static uint8_t payload[CONTROL_PAYLOAD_MAX];  // main thread only
    // The map is taken and encoded before locking, so ticks keep running during the longer part of
    // the work.
    map_image_take(*game.world, scratch);
    const int bytes = write_map_file_bytes(scratch, payload);
    if (bytes < 0)
        return -1;
    HeldTickLock lock(game);
    game.map_out_length = control_write(CONTROL_MAP, std::span<const uint8_t>(payload, bytes), game.map_out);
    // Peers that have not announced EXT_CAN_MAP, including those not heard from yet, are not
    // marked here.
    for (PeerExchange& peer : game.peers)
        if ((peer.caps & EXT_CAN_MAP) != 0)
            peer.map_owed = 1;
    return game.map_out_length > 0 ? 0 : -1;
}

void net_game_restore_map(NetGame& game) {
    if (!game.map_kept || game.world == nullptr)
        return;
    map_image_put(game.kept_map, *game.world);
    // Makes a second call do nothing, and lets the next host map save the program's own map
    // afresh.
    game.map_kept = false;
}
