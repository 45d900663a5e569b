// Address texts of the internet driver: parsing "a.b.c.d:port", writing it
// back from network-order values, and comparing the hosts of two texts.
#include "net/internal/config_values.h"
#include "net/internal/internet.h"
#include "net/netlib.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

// Converts between address texts and numbers: parsing gives host byte order, while formatting
// takes network order. An empty host stands for 0 in both directions, so ":80" survives a round
// trip.
char* write_decimal(char* out, unsigned value) {
    // Ten digits fit the largest 32-bit value. They are produced lowest first and copied out in
    // reverse.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

}  // namespace

uint32_t inet_parse_dotted_quad(const char* text) {
    uint32_t host = 0;
    uint8_t group = 0;  // each group wraps modulo 256
    int groups = 1;
    for (const char* p = text; *p; p++) {
        if (*p >= '0' && *p <= '9') {
            // For "300" the group goes 3, 30, then 300 - 256 = 44.
            group = static_cast<uint8_t>(group * 10 + (*p - '0'));
        } else if (*p == '.' && groups < 4) {
            host = host << 8 | group;
            group = 0;
            groups++;
        } else {
            return INET_INVALID_HOST;
        }
    }
    if (groups != 4)
        return INET_INVALID_HOST;
    return host << 8 | group;
}

void inet_parse_address(const char* text, uint32_t* host, int* port) {
    // Works on a copy, because the colon is overwritten to end the host part. Longer text is cut,
    // and null reads as empty.
    char copy[INET_ADDRESS_CHARS + 1];
    const size_t n = text ? strnlen(text, INET_ADDRESS_CHARS) : 0;
    if (n > 0)
        memcpy(copy, text, n);
    copy[n] = '\0';
    char* colon = strchr(copy, ':');
    *port = 0;
    if (colon) {
        *colon = '\0';
        *port = config_number(colon + 1);
    }
    if (*port < 0 || *port > 65535) {
        *port = 0;
        *host = INET_INVALID_HOST;
        return;
    }
    *host = copy[0] == '\0' ? 0 : inet_parse_dotted_quad(copy);
}

void inet_format_address(char* out, uint32_t host_network, uint16_t port_network) {
    const uint32_t host = ntohl(host_network);
    char* p = out;
    if (host != 0) {
        // Writes the highest byte first; shift 0 is the last group and gets the colon.
        for (int shift = 24; shift >= 0; shift -= 8) {
            p = write_decimal(p, host >> shift & 0xFF);
            *p++ = shift ? '.' : ':';
        }
    } else {
        *p++ = ':';
    }
    p = write_decimal(p, ntohs(port_network));
    *p = '\0';
}

int inet_same_host(const char* sender, const char* target) {
    uint32_t from, to;
    int port;
    inet_parse_address(sender, &from, &port);
    inet_parse_address(target, &to, &port);
    if (to == 0)
        to = INADDR_LOOPBACK;  // a target of any address reaches this machine through loopback
    return from != INET_INVALID_HOST && from == to ? 1 : 0;
}
