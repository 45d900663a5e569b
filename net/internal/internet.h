// Internal: the internet driver's settings and the rest of its address
// texts, for the driver, the tests and the fuzz targets.
#pragma once

#include "net/internet_driver.h"

#include <cstdint>

struct InetSettings {
    int default_port;   // for bindings and targets without a port; 24785
    int reuse_default;  // address reuse for bindings without "+" or "-"
    int disabled;       // 1: detect reports the driver absent
};
extern InetSettings inet_settings;

// Results of the driver's operations besides NET_OK.
constexpr int INET_START_FAILED = 1;
constexpr int INET_OPEN_NO_MEMORY = 1;        // open_channel, in the order of its steps
constexpr int INET_OPEN_NO_SOCKET = 2;
constexpr int INET_OPEN_NOT_NONBLOCKING = 3;
constexpr int INET_OPEN_BIND_FAILED = 4;
constexpr int INET_BAD_TARGET = 1;            // set_target: the host part is invalid
constexpr int INET_SEND_FAILED = 1;           // send: no target, or sendto failed
constexpr int INET_NOTHING_RECEIVED = -1;     // receive: nothing waits, or the read failed

// Four groups of decimal digits separated by '.', each kept in 8 bits, the
// first most significant; INET_INVALID_HOST for anything else.
uint32_t inet_parse_dotted_quad(const char* text);

// "a.b.c.d:port", or ":port" for host 0, from network-order values, into a
// buffer of NET_ADDRESS_SIZE bytes.
void inet_format_address(char* out, uint32_t host_network, uint16_t port_network);

// The driver's same_host: 1 when a sender's address text names the host of
// a target text (host byte values compared, ports ignored), else 0. A
// target without a host part, which reaches this machine, matches
// 127.0.0.1, where its replies come from.
int inet_same_host(const char* sender, const char* target);
