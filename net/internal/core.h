// Internal: what the library core shares with its other files, the
// reliable layer and the drivers.
#pragma once

#include "net/netlib.h"

// Copies an address text into a NET_ADDRESS_SIZE buffer: at most 127
// characters and a terminator, whatever the length of the source.
void netlib_copy_address(char* dest, const char* src);

// The connection-list lock, for the reliable layer's listener bookkeeping
// (taken before the channel-list lock, like every connection-list user).
void conn_list_lock();
void conn_list_unlock();

// A channel of the driver whose packets to `peer` leave from the host of
// the local address text `local`, on a port the system picks, through the
// driver's open_channel_at; null when it has none or it failed.
NetChannel* channel_open_at(int driver_id, const char* local, const char* peer);

// Made and dropped by netlib_start and netlib_stop.
int channel_list_create();
void channel_close_all();
int conn_list_create();
void conn_close_all();

// The reliable layer's table, whose connection slots driver_register copies
// into every driver without its own open_conn. Never registered.
extern NetDriver reliable_driver;
