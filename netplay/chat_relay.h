// Chat over the state exchange: every line reaches every other player once
// and in order, however fast it is typed.
//
// A block carries one chat line with a sequence number; a receiver takes a
// line when the number changes. The reliable connection delivers every
// message once and in order, so a sender that moves on by one line per
// block it sends, and only after the block was taken, loses nothing.
//   - Sender (ChatOutbox): queues what is typed and puts one new line in
//     each block it sends.
//   - Server (ChatRelay): keeps, per source player, the last CHAT_RING lines
//     with its own sequence numbers, and per recipient and source the last
//     line delivered; the block about source A in the message to B carries
//     A's next line for B. The first block about A that B gets carries A's
//     latest line as a starting point only, so nobody gets old lines.
//   - Receiver (ChatInbox): the first number seen of a source is its start;
//     each change after it is a new line.
// Players are numbered as the server numbers them (1 = the server).
#pragma once

#include "netplay/player_extension.h"
#include "world/world.h"

#include <array>
#include <cstdint>

constexpr int CHAT_RING = 32;    // lines kept per source on the server
constexpr int CHAT_OUTBOX = 16;  // lines a sender queues

struct ChatLine {
    uint16_t seq = 0;
    char text[EXT_TEXT_SIZE] = {};
};

struct ChatOutbox {
    std::array<ChatLine, CHAT_OUTBOX> queued{};
    int first = 0, count = 0;
    ChatLine current{};        // what the blocks carry now (seq 0, "" at first)
    bool current_sent = true;  // the start needs no sending before the first line
};

// Queues a line (filtered); -1 when CHAT_OUTBOX lines already wait.
int chat_outbox_push(ChatOutbox& box, const char* text);
// The line the next block carries: moves on to the next queued line once
// the current one went out in a block the library took.
const ChatLine& chat_outbox_next(ChatOutbox& box);
// The block carrying the current line was taken.
void chat_outbox_sent(ChatOutbox& box);

struct ChatInbox {
    std::array<uint16_t, PLAYER_COUNT + 1> last{};  // by source number
    std::array<uint8_t, PLAYER_COUNT + 1> seen{};
};

// True when `seq` from `source` (1 to 8) is a new line; false for the first
// number seen (the start), a repeat, or a source outside 1 to 8.
bool chat_inbox_take(ChatInbox& box, int source, uint16_t seq);
// `source` starts again at `seq` (a sender that begins at 0).
void chat_inbox_start(ChatInbox& box, int source, uint16_t seq);
// Forgets every source: the next number of each is a start.
void chat_inbox_reset(ChatInbox& box);

struct ChatCursor {
    uint16_t delivered = 0;  // the relay's seq of the last line this recipient got
    uint8_t started = 0;     // 1 once a block about the source reached it
};

struct ChatSource {
    uint16_t head = 0;  // seq of the latest line; 0 = none yet
    std::array<ChatLine, CHAT_RING> lines{};
};

struct ChatRelay {
    std::array<ChatSource, PLAYER_COUNT + 1> sources{};  // by number, 0 unused
    // [recipient][source]
    std::array<std::array<ChatCursor, PLAYER_COUNT + 1>, PLAYER_COUNT + 1> cursors{};
    uint32_t skipped = 0;  // lines a recipient lagging by more than CHAT_RING never got
};

void chat_relay_reset(ChatRelay& relay);
// A new line from `source` (1 to 8), filtered; its relay seq.
uint16_t chat_relay_add(ChatRelay& relay, int source, const char* text);
// What the block about `source` in the next message to `recipient` carries;
// `next` is the cursor to keep once that message was taken.
struct ChatPick {
    uint16_t seq;
    const char* text;
    ChatCursor next;
};
ChatPick chat_relay_pick(ChatRelay& relay, int recipient, int source);
void chat_relay_commit(ChatRelay& relay, int recipient, int source, const ChatCursor& next);
// A new holder of seat `recipient` starts without history.
void chat_relay_forget_recipient(ChatRelay& relay, int recipient);
