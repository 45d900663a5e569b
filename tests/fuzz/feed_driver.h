// Fuzzing support: a driver whose channels receive the packets a fuzz input
// holds, from sender addresses the input chooses, and whose sends go
// nowhere. Its connections are the reliable layer's.
//
// Input records, one after another until the input ends:
//   byte 0: choice (what the target does next; bits 0-1 also pick the
//           sender: "peer", "other", "peer2" or an empty text)
//   bytes 1-2: packet length n, least significant first (cut to what is left)
//   n bytes: the packet
#pragma once

#include "net/netlib.h"

#include <cstddef>
#include <cstdint>

struct FeedRecord {
    uint8_t choice;
    const uint8_t* packet;
    int length;
};

// Reads the next record; false at the end of the input.
bool feed_next(const uint8_t*& data, size_t& size, FeedRecord& record);

// Queues one packet for the next receive on any feed channel.
void feed_queue(const FeedRecord& record);
void feed_clear();

// Starts the library once per process with a fake clock and registers the
// feed driver; returns its id.
int feed_setup();

// The fake clock's current value, which targets move on.
extern int feed_now;
