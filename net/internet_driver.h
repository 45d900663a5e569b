// The internet driver's face for programs: its default port, and the
// address texts it takes ("a.b.c.d:port", "a.b.c.d", ":port"), for a program
// that checks an address before it hands it to the library.
#pragma once

#include <cstdint>

// The port of bindings and targets without one: 24785 until a configuration
// file ("port" in section "internet") or netlib_set_default_port sets
// another. A port outside 1 to 65535 is refused (NET_FAILED) and the default
// stays; NET_OK otherwise. Channels opened before keep what they took.
int netlib_set_default_port(int port);
int netlib_default_port();

// The host of an address text that is not a dotted quad. The all-ones host
// 255.255.255.255 reads as invalid too.
constexpr uint32_t INET_INVALID_HOST = 0xFFFFFFFFu;
// Characters of an address text the driver reads; any further ones are
// ignored.
constexpr int INET_ADDRESS_CHARS = 63;

// Host (host byte order; 0 for an empty host part, INET_INVALID_HOST when
// invalid) and port (0 when none) of an address text. Only the first
// INET_ADDRESS_CHARS characters count. A port above 65535 makes the host
// invalid.
void inet_parse_address(const char* text, uint32_t* host, int* port);
