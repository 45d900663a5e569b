// The interfaces' addresses, from getifaddrs.
#include "net/interface_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {

// One address of each IPv4 interface that is up: its broadcast address
// (interfaces that can broadcast only) or its own.
int interface_addresses(uint32_t* out, int max, bool broadcast) {
    ifaddrs* list = nullptr;
    // The arguments are tested before getifaddrs runs, so this early return leaves no list to
    // free.
    if (out == nullptr || max <= 0 || getifaddrs(&list) != 0)
        return 0;
    int count = 0;
    for (const ifaddrs* entry = list; entry != nullptr && count < max; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        // ifa_broadaddr shares its storage with a point-to-point link's destination address, so
        // without the flag it could name the peer instead of a broadcast address.
        if (broadcast && ((entry->ifa_flags & IFF_BROADCAST) == 0 || entry->ifa_broadaddr == nullptr))
            continue;
        const sockaddr* chosen = broadcast ? entry->ifa_broadaddr : entry->ifa_addr;
        const uint32_t host = ntohl(reinterpret_cast<const sockaddr_in*>(chosen)->sin_addr.s_addr);
        if (host == 0)
            continue;
        bool seen = false;
        for (int i = 0; i < count; i++)
            seen = seen || out[i] == host;
        if (!seen)
            out[count++] = host;
    }
    freeifaddrs(list);
    return count;
}

}  // namespace

int broadcast_addresses(uint32_t* out, int max) { return interface_addresses(out, max, true); }

int local_addresses(uint32_t* out, int max) { return interface_addresses(out, max, false); }
