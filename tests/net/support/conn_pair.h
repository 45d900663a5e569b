// Test support: joins a listening connection and a new connecting one, and
// reads the address a listener of the reliable layer is bound to.
#pragma once

#include "net/netlib.h"

struct ConnPair {
    NetConn* client;
    NetConn* server;  // the listener's accepted connection
};

// Opens a connection on the listener's driver (or on `client_driver` when it
// is not 0), connects it to `address` and polls both ends until they are
// joined: at most 2000 rounds with `pause_us` microseconds between them.
// Null members when that failed.
ConnPair join_listener(NetConn* listener, const char* address, int pause_us = 0, int client_driver = 0);

// The local address of a connection of the reliable layer (that of its
// channel): for a listener, the address its clients connect to.
const char* reliable_local_address(const NetConn* conn);
