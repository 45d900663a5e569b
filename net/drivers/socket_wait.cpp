// Waiting on several sockets at once: an epoll set kept per thread between
// waits on the same sockets, ppoll where no set can be kept.
#include "net/internal/socket_layer.h"

#include <atomic>
#include <cerrno>

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

// Bumped by every socket closed, by any thread: a kept set built before a
// close may name a descriptor that now belongs to another socket.
std::atomic<unsigned> sockets_closed{0};

// The sockets of a thread's last wait, registered with `epoll` in that order
// (each event's data is the socket's index), or -1 when the system refused
// them: the same sockets are then ppolled without asking again.
struct KeptSet {
    int epoll = -1;
    SockHandle socks[SOCK_WAIT_MAX];
    int count = -1;  // -1: no set
    unsigned closed_at_build = 0;
    bool unusable = false;  // no epoll_pwait2 here: ppoll from now on

    void drop() {
        if (epoll >= 0)
            close(epoll);
        epoll = -1;
        count = -1;
    }
    ~KeptSet() { drop(); }
};

thread_local KeptSet kept;

bool kept_matches(const SockHandle* socks, int count, unsigned closed) {
    if (kept.count != count || kept.closed_at_build != closed)
        return false;
    for (int i = 0; i < count; i++) {
        if (kept.socks[i] != socks[i])
            return false;
    }
    return true;
}

// Without an epoll set (a socket twice, one the system refuses) the same
// sockets are ppolled.
void build_kept(const SockHandle* socks, int count, unsigned closed) {
    kept.drop();
    for (int i = 0; i < count; i++)
        kept.socks[i] = socks[i];
    kept.count = count;
    kept.closed_at_build = closed;
    kept.epoll = epoll_create1(EPOLL_CLOEXEC);
    for (int i = 0; i < count && kept.epoll >= 0; i++) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u32 = static_cast<uint32_t>(i);
        if (epoll_ctl(kept.epoll, EPOLL_CTL_ADD, socks[i], &event) != 0) {
            close(kept.epoll);
            kept.epoll = -1;
        }
    }
}

// A signal that cuts the wait short leaves nothing known to be empty.
int interrupted(int count, uint8_t* readable) {
    for (int i = 0; i < count; i++)
        readable[i] = 1;
    return 0;
}

int wait_polled(const SockHandle* socks, int count, const timespec& wait, uint8_t* readable) {
    pollfd set[SOCK_WAIT_MAX];
    for (int i = 0; i < count; i++)
        set[i] = pollfd{socks[i], POLLIN, 0};
    const int ready = ppoll(set, count, &wait, nullptr);
    if (ready < 0)
        return errno == EINTR ? interrupted(count, readable) : -1;
    for (int i = 0; i < count; i++)
        readable[i] = set[i].revents != 0;
    return ready;
}

}  // namespace

int sock_wait_readable(const SockHandle* socks, int count, int timeout_us, uint8_t* readable) {
    if (count < 0 || count > SOCK_WAIT_MAX)
        return -1;
    const timespec wait{timeout_us / 1000000, static_cast<long>(timeout_us % 1000000) * 1000};
    const unsigned closed = sockets_closed.load(std::memory_order_acquire);
    if (count > 0 && !kept.unusable && !kept_matches(socks, count, closed))
        build_kept(socks, count, closed);
    if (count == 0 || kept.unusable || kept.epoll < 0)
        return wait_polled(socks, count, wait, readable);
    epoll_event events[SOCK_WAIT_MAX];
    const int ready = epoll_pwait2(kept.epoll, events, count, &wait, nullptr);
    if (ready < 0 && errno == ENOSYS) {
        kept.unusable = true;
        kept.drop();
        return wait_polled(socks, count, wait, readable);
    }
    if (ready < 0)
        return errno == EINTR ? interrupted(count, readable) : -1;
    for (int i = 0; i < count; i++)
        readable[i] = 0;
    for (int k = 0; k < ready; k++)
        readable[events[k].data.u32] = 1;
    return ready;
}

void sock_wait_forget(SockHandle sock) {
    sockets_closed.fetch_add(1, std::memory_order_acq_rel);
    // The closing thread's own set goes at once, so that no descriptor of it
    // outlives the sockets it was kept for.
    for (int i = 0; i < kept.count; i++) {
        if (kept.socks[i] == sock) {
            kept.drop();
            return;
        }
    }
}
