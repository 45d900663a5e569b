// Host name lookups: getaddrinfo on a detached POSIX thread; the record is shared
// by the thread and the caller and freed by whichever lets it go last.
#include "net/host_lookup.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netdb.h>
#include <new>
#include <sys/socket.h>
#include <pthread.h>

// host_lookup_start fills in the name before the thread exists; from then on only resolve writes
// the result, first host, then state with release order. host_lookup_poll loads state with acquire
// order, so a caller that sees LOOKUP_DONE also reads the finished address. Each side gives up its
// hold once, the caller through host_lookup_release, after which it must not poll the record
// again.
struct HostLookup {
    char name[HOST_NAME_CHARS + 1] = {};
    std::atomic<int> state{LOOKUP_WAITING};
    std::atomic<uint32_t> host{0};
    std::atomic<int> holders{2};  // the caller and the resolver's thread
};

namespace {

// fetch_sub returns the count before the decrement: the first side to leave gets 2 and the last
// gets 1 and deletes. The acquire-release order completes the other side's accesses before the
// delete.
void let_go(HostLookup* lookup) {
    if (lookup->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete lookup;
}

void* resolve(void* context) {
    HostLookup* lookup = static_cast<HostLookup*>(context);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    int state = LOOKUP_FAILED;
    if (getaddrinfo(lookup->name, nullptr, &hints, &found) == 0) {
        for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
            if (entry->ai_family != AF_INET || entry->ai_addr == nullptr)
                continue;
            lookup->host.store(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
            state = LOOKUP_DONE;
            break;
        }
        freeaddrinfo(found);
    }
    lookup->state.store(state, std::memory_order_release);
    let_go(lookup);
    return nullptr;
}

}  // namespace

HostLookup* host_lookup_start(const char* name) {
    if (name == nullptr || name[0] == '\0' || strnlen(name, HOST_NAME_CHARS + 1) > HOST_NAME_CHARS)
        return nullptr;
    HostLookup* lookup = new (std::nothrow) HostLookup;
    if (lookup == nullptr)
        return nullptr;
    std::strcpy(lookup->name, name);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, resolve, lookup) != 0) {
        // No thread took over its hold, so the record is deleted directly; let_go would only lower
        // holders from 2 to 1 and leak it.
        delete lookup;
        return nullptr;
    }
    pthread_detach(thread);
    return lookup;
}

int host_lookup_poll(HostLookup* lookup, uint32_t* host) {
    if (lookup == nullptr)
        return LOOKUP_FAILED;
    const int state = lookup->state.load(std::memory_order_acquire);
    if (state == LOOKUP_DONE && host != nullptr)
        *host = lookup->host.load();
    return state;
}

void host_lookup_release(HostLookup* lookup) {
    if (lookup != nullptr)
        let_go(lookup);
}
