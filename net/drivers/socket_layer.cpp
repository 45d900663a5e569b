// The internet driver's socket calls over POSIX sockets.
#include "net/internal/socket_layer.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

int sock_startup() { return 0; }

void sock_cleanup() {}

SockHandle sock_open_udp() {
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return sock < 0 ? SOCK_INVALID : sock;
}

int sock_set_nonblocking(SockHandle sock) {
    const int flags = fcntl(sock, F_GETFL, 0);
    return flags >= 0 && fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : 1;
}

void sock_set_reuse(SockHandle sock, int on) {
    const int value = on != 0;
    (void)setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value);
}

namespace {

int buffer_size(SockHandle sock, int option) {
    int value = 0;
    socklen_t length = sizeof value;
    return getsockopt(sock, SOL_SOCKET, option, &value, &length) == 0 ? value : 0;
}

// Linux reports twice what was asked for, the other half being its
// bookkeeping, so a buffer that already reports twice the size is left.
void raise_buffer(SockHandle sock, int option, int bytes) {
    if (buffer_size(sock, option) / 2 < bytes)
        (void)setsockopt(sock, SOL_SOCKET, option, &bytes, sizeof bytes);
}

}  // namespace

void sock_set_buffers(SockHandle sock, int bytes) {
    raise_buffer(sock, SO_RCVBUF, bytes);
    raise_buffer(sock, SO_SNDBUF, bytes);
}

void sock_buffers(SockHandle sock, int* receive, int* send) {
    *receive = buffer_size(sock, SO_RCVBUF);
    *send = buffer_size(sock, SO_SNDBUF);
}

int sock_bind(SockHandle sock, const sockaddr_in* address) {
    return bind(sock, reinterpret_cast<const sockaddr*>(address), sizeof *address) == 0 ? 0 : 1;
}

void sock_name(SockHandle sock, sockaddr_in* address) {
    socklen_t length = sizeof *address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(address), &length) != 0)
        *address = sockaddr_in{};
}

void sock_close(SockHandle sock) {
    sock_wait_forget(sock);
    close(sock);
}

int sock_send_to(SockHandle sock, const void* bytes, int size, const sockaddr_in* to) {
    if (size < 0)
        return -1;
    const ssize_t sent = sendto(sock, bytes, size, 0, reinterpret_cast<const sockaddr*>(to), sizeof *to);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

// MSG_TRUNC makes recvfrom report the datagram's whole length, so a
// datagram longer than the buffer is refused instead of cut silently.
int sock_receive_from(SockHandle sock, void* buffer, int max, sockaddr_in* from) {
    if (max < 0)
        max = 0;
    socklen_t length = sizeof *from;
    const ssize_t got = recvfrom(sock, buffer, max, MSG_TRUNC, reinterpret_cast<sockaddr*>(from), &length);
    if (got < 0 || got > max)
        return -1;
    return static_cast<int>(got);
}

void sock_set_arrival_info(SockHandle sock) {
    const int on = 1;
    (void)setsockopt(sock, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
}

int sock_receive_from_to(SockHandle sock, void* buffer, int max, sockaddr_in* from, uint32_t* to_host) {
    *to_host = 0;
    if (max < 0)
        max = 0;
    iovec part{buffer, static_cast<size_t>(max)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = from;
    message.msg_namelen = sizeof *from;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(sock, &message, MSG_TRUNC);
    if (got < 0 || got > max)
        return -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            memcpy(&info, CMSG_DATA(c), sizeof info);
            // The address this host answers from for that datagram: the
            // destination itself, or the interface's for a broadcast.
            *to_host = info.ipi_spec_dst.s_addr;
        }
    }
    return static_cast<int>(got);
}

// A UDP socket connected to `to` has the source address of its route as
// its own; nothing is sent.
uint32_t sock_source_for(const sockaddr_in* to) {
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (probe < 0)
        return 0;
    sockaddr_in own{};
    socklen_t length = sizeof own;
    const bool known = connect(probe, reinterpret_cast<const sockaddr*>(to), sizeof *to) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&own), &length) == 0;
    close(probe);
    return known ? own.sin_addr.s_addr : 0;
}

int sock_readable(SockHandle sock) {
    pollfd entry{sock, POLLIN, 0};
    const int ready = poll(&entry, 1, 0);
    return ready < 0 ? -1 : ready > 0 ? 1 : 0;
}
