// Seats by source address and host: comparing the address texts of the
// seated connections with a joiner's.
#include "netplay/seat_sources.h"

#include <cstring>

namespace {

// The length of the host part of an address text; -1 when it has none.
int host_length(const char* address) {
    const char* colon = std::strchr(address, ':');
    return colon ? static_cast<int>(colon - address) : -1;
}

// This machine's own address: players and bots started beside the server
// come from it, and no packet from elsewhere does, so it has no host bound.
bool own_machine(const char* address, int host) {
    constexpr char LOOPBACK[] = "127.0.0.1";
    return host == static_cast<int>(sizeof LOOPBACK - 1) && std::strncmp(address, LOOPBACK, host) == 0;
}

}  // namespace

int seat_source(NetConn* const* seated, int count, const char* joiner, int* same_seat) {
    if (same_seat)
        *same_seat = -1;
    if (!joiner || !seated)
        return SEAT_SOURCE_NEW;
    const int host = own_machine(joiner, host_length(joiner)) ? -1 : host_length(joiner);
    int same_host = 0;
    int result = SEAT_SOURCE_NEW;
    for (int i = 0; i < count; i++) {
        const char* address = conn_peer_address(seated[i]);
        if (!address)
            continue;
        if (std::strcmp(address, joiner) == 0) {
            if (same_seat)
                *same_seat = i;
            return SEAT_SOURCE_SAME_PORT;
        }
        if (host > 0 && host_length(address) == host && std::strncmp(address, joiner, host) == 0 &&
            ++same_host >= SEATS_PER_HOST)
            result = SEAT_SOURCE_HOST_FULL;
    }
    return result;
}
