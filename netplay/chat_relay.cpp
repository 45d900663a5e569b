// The chat outbox of a sender, the inbox of a receiver and the server's relay.
#include "netplay/chat_relay.h"

namespace {

// Player numbers index the arrays directly, so 0 and anything above PLAYER_COUNT has to be turned
// away before a lookup.
bool valid_source(int n) { return n >= 1 && n <= PLAYER_COUNT; }

const ChatLine& line_of(const ChatSource& source, uint16_t seq) { return source.lines[seq % CHAT_RING]; }

}  // namespace

int chat_outbox_push(ChatOutbox& box, const char* text) {
    if (box.count == CHAT_OUTBOX)
        return -1;
    // The free slot behind the waiting lines, wrapping round: first 14 and count 3 give 17 % 16 =
    // slot 1. The line gets its number only when chat_outbox_next takes it out.
    ChatLine& line = box.queued[(box.first + box.count) % CHAT_OUTBOX];
    filter_text(text, line.text);
    box.count++;
    return 0;
}

const ChatLine& chat_outbox_next(ChatOutbox& box) {
    // While the current line is unsent it is returned unchanged, so a block that failed to go out
    // is tried again with the same line and number.
    if (box.current_sent && box.count > 0) {
        const uint16_t seq = static_cast<uint16_t>(box.current.seq + 1);
        // This copy overwrites current.seq too, which is why the new number is worked out before
        // it and stored after it.
        box.current = box.queued[box.first];
        box.current.seq = seq;
        box.first = (box.first + 1) % CHAT_OUTBOX;
        box.count--;
        box.current_sent = false;
    }
    return box.current;
}

void chat_outbox_sent(ChatOutbox& box) { box.current_sent = true; }

bool chat_inbox_take(ChatInbox& box, int source, uint16_t seq) {
    if (!valid_source(source))
        return false;
    if (!box.seen[source]) {
        chat_inbox_start(box, source, seq);
        return false;
    }
    // Only a difference counts, not the order, so the step from 65535 to 0 is still a new line.
    if (box.last[source] == seq)
        return false;
    box.last[source] = seq;
    return true;
}

void chat_inbox_start(ChatInbox& box, int source, uint16_t seq) {
    if (!valid_source(source))
        return;
    box.seen[source] = 1;
    box.last[source] = seq;
}

void chat_inbox_reset(ChatInbox& box) { box = ChatInbox{}; }

void chat_relay_reset(ChatRelay& relay) { relay = ChatRelay{}; }

uint16_t chat_relay_add(ChatRelay& relay, int source, const char* text) {
    if (!valid_source(source))
        return 0;
    ChatSource& s = relay.sources[source];
    s.head = static_cast<uint16_t>(s.head + 1);
    ChatLine& line = s.lines[s.head % CHAT_RING];
    line.seq = s.head;
    filter_text(text, line.text);
    return s.head;
}

// Moves no cursor: the caller passes `next` to chat_relay_commit once the message was taken, and a
// failed send leaves the cursor where it was. The text points into the relay's ring.
ChatPick chat_relay_pick(ChatRelay& relay, int recipient, int source) {
    if (!valid_source(recipient) || !valid_source(source))
        return {0, "", {}};
    const ChatSource& s = relay.sources[source];
    const ChatCursor& cursor = relay.cursors[recipient][source];
    if (!cursor.started)
        return {s.head, "", {s.head, 1}};
    if (cursor.delivered == s.head)
        return {s.head, "", cursor};
    // Unsigned 16-bit distance: right across a wrap of the numbers.
    uint16_t next = static_cast<uint16_t>(cursor.delivered + 1);
    const uint16_t behind = static_cast<uint16_t>(s.head - cursor.delivered);
    if (behind > CHAT_RING) {
        relay.skipped += behind - CHAT_RING;
        next = static_cast<uint16_t>(s.head - CHAT_RING + 1);
    }
    return {next, line_of(s, next).text, {next, 1}};
}

void chat_relay_commit(ChatRelay& relay, int recipient, int source, const ChatCursor& next) {
    if (valid_source(recipient) && valid_source(source))
        relay.cursors[recipient][source] = next;
}

void chat_relay_forget_recipient(ChatRelay& relay, int recipient) {
    if (valid_source(recipient))
        relay.cursors[recipient] = {};
}
