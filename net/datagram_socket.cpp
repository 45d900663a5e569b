// Plain UDP sockets over POSIX sockets.
#include "net/datagram_socket.h"

#include "net/netlib.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Wraps one UDP descriptor: datagram_open creates and binds it, the send, receive and wait calls
// refuse a negative one, and datagram_close ends its use. Callers see hosts and ports in host byte
// order, and the swap to network order happens next to the system calls. The socket does not
// block, so a caller that wants to wait uses datagram_wait before datagram_receive.
sockaddr_in address_of(uint32_t host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

}  // namespace

int datagram_open(int port, DatagramSocket* sock) {
    if (sock == nullptr || port < 0 || port > 65535)
        return NET_FAILED;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return NET_FAILED;
    // Both options go on before bind, because address reuse is decided when the port is bound.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const sockaddr_in address = address_of(INADDR_ANY, port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return NET_FAILED;
    }
    sock->fd = fd;
    return NET_OK;
}

void datagram_close(DatagramSocket* sock) {
    if (sock == nullptr || sock->fd < 0)
        return;
    close(sock->fd);
    // Cleared so that a second close does nothing, instead of closing a number the system has
    // since given to another file.
    sock->fd = -1;
}

int datagram_port(const DatagramSocket& sock) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Asks the system, since a socket opened with port 0 gets its real number only at bind.
    if (sock.fd < 0 || getsockname(sock.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int datagram_send(const DatagramSocket& sock, const void* bytes, int size, uint32_t host, int port) {
    if (sock.fd < 0 || bytes == nullptr || size < 0 || port <= 0 || port > 65535)
        return NET_FAILED;
    const sockaddr_in to = address_of(host, port);
    // A full send buffer fails at once instead of waiting. Size 0 sends an empty datagram and
    // succeeds.
    const ssize_t sent = sendto(sock.fd, bytes, static_cast<size_t>(size), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent == size ? NET_OK : NET_FAILED;
}

int datagram_receive(const DatagramSocket& sock, void* buffer, int capacity, uint32_t* host, int* port) {
    if (sock.fd < 0 || buffer == nullptr || capacity < 0)
        return DATAGRAM_NONE;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // MSG_TRUNC: the datagram's own length, so that a long one is seen as long.
    const ssize_t got = recvfrom(sock.fd, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &length);
    // An error and an empty queue look the same to the caller, while an empty datagram returns 0.
    if (got < 0)
        return DATAGRAM_NONE;
    if (host != nullptr)
        *host = ntohl(from.sin_addr.s_addr);
    if (port != nullptr)
        *port = ntohs(from.sin_port);
    return static_cast<int>(got);
}

int datagram_wait(const DatagramSocket& sock, int timeout_us) {
    if (sock.fd < 0)
        return -1;
    pollfd entry{sock.fd, POLLIN, 0};
    // poll counts milliseconds, so the time is rounded up: 1 us becomes 1 ms and 1500 us becomes 2
    // ms. Rounding down would turn a short wait into none.
    const int timeout_ms = timeout_us <= 0 ? 0 : (timeout_us + 999) / 1000;
    const int ready = poll(&entry, 1, timeout_ms);
    // A signal that interrupts the wait counts as no datagram, so 0 may come back before the time
    // is up.
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    return ready > 0 ? 1 : 0;
}

void format_host(uint32_t host, char* out) {
    std::snprintf(out, 16, "%u.%u.%u.%u", host >> 24 & 0xFF, host >> 16 & 0xFF, host >> 8 & 0xFF, host & 0xFF);
}
