// Seats by where their connections come from: one seat per source address
// and port (a flood of fresh connect ids from one port takes no more), and
// at most SEATS_PER_HOST per source host (players behind one home router
// share a host). The gathering and the seats taken during the game both ask.
#pragma once

#include "net/netlib.h"

constexpr int SEATS_PER_HOST = 4;

enum SeatSource {
    SEAT_SOURCE_NEW,        // no seat comes from there yet
    SEAT_SOURCE_SAME_PORT,  // a seat's connection has the same address and port
    SEAT_SOURCE_HOST_FULL,  // SEATS_PER_HOST seats come from the same host
};

// What the seats whose connections are `seated` (count of them; null
// entries skipped) say of a joiner from the address text `joiner`. The host
// of an address text is what comes before its ':'; a text without one (the
// local host driver's port numbers) names no host, and only its port counts.
// 127.0.0.1, this machine itself, has no bound on its seats.
// *same_seat, when given, becomes the index in `seated` of the connection
// with the same address and port, or -1.
int seat_source(NetConn* const* seated, int count, const char* joiner, int* same_seat = nullptr);

// Accept calls a server makes at most in one accept poll, so that a joiner's
// request behind a flood of refused ones gets through within a poll or two.
constexpr int ACCEPTS_PER_POLL = 1024;
