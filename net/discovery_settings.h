// Where servers answer a search for games: the discovery port, 24786 until
// section "discovery" of the configuration file ("port = N") or
// netlib_set_discovery_port sets another.
#pragma once

#include <cstdio>

constexpr int DEFAULT_DISCOVERY_PORT = 24786;

// NET_FAILED (the port stays) for a port outside 1 to 65535; NET_OK otherwise.
int netlib_set_discovery_port(int port);
int netlib_discovery_port();

// Reads section "discovery" of an open configuration file; a port outside 1
// to 65535 is ignored. Called by netlib_read_config.
void read_discovery_settings(FILE* file);
