// This machine's IPv4 interfaces as a search for games needs them: their
// broadcast addresses (where a query goes) and their own addresses (to
// know a reply of this machine). Hosts are in host byte order.
#pragma once

#include <cstdint>

constexpr uint32_t LOOPBACK_HOST = 0x7F000001u;  // 127.0.0.1

// The broadcast addresses of the IPv4 interfaces that are up and can
// broadcast, at most `max` of them, without repeats; how many.
int broadcast_addresses(uint32_t* out, int max);

// The addresses of this machine's IPv4 interfaces that are up (127.0.0.1
// among them), at most `max`, without repeats; how many.
int local_addresses(uint32_t* out, int max);
