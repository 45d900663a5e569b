// Internal: the internet driver's settings and address texts, for the
// tests and fuzz targets.
#pragma once

#include <cstdint>

constexpr uint32_t INET_INVALID_HOST = 0xFFFFFFFFu;

struct InetSettings {
    int default_port;   // for bindings and targets without a port; 24785
    int reuse_default;  // address reuse for bindings without "+" or "-"
    int disabled;       // 1: detect reports the driver absent
};
extern InetSettings inet_settings;

// Four groups of decimal digits separated by '.', each kept in 8 bits, the
// first most significant; INET_INVALID_HOST for anything else.
uint32_t inet_parse_dotted_quad(const char* text);

// Host (host byte order; 0 for an empty host part, INET_INVALID_HOST when
// invalid) and port (0 when none) of an address text. Only the first 63
// characters count. A port above 65535 makes the host invalid.
void inet_parse_address(const char* text, uint32_t* host, int* port);

// "a.b.c.d:port", or ":port" for host 0, from network-order values, into a
// buffer of NET_ADDRESS_SIZE bytes.
void inet_format_address(char* out, uint32_t host_network, uint16_t port_network);

// Whether a sender's address text names the host of a target text (host
// byte values compared, ports ignored). A target without a host part, which
// reaches this machine, matches 127.0.0.1, where its replies come from.
bool inet_same_host(const char* sender, const char* target);
