// Plain UDP sockets for tests that play the other end of a handshake by
// hand: addresses on any 127.0.0.x, packets sent and taken as bytes, and
// the connect request a client sends, built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plain_udp {

using Bytes = std::vector<uint8_t>;

inline sockaddr_in socket_address(const std::string& host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// The same from "a.b.c.d:port".
inline sockaddr_in socket_address(const std::string& host_port) {
    const size_t colon = host_port.find(':');
    return socket_address(host_port.substr(0, colon), std::stoi(host_port.substr(colon + 1)));
}

// A non-blocking UDP socket bound to host:port (0: the system picks).
struct Plain {
    int sock = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    explicit Plain(const char* host, int port = 0) {
        const sockaddr_in own = socket_address(host, port);
        EXPECT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&own), sizeof own), 0) << host << ":" << port;
    }
    ~Plain() { close(sock); }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;
    int port() const {
        sockaddr_in own{};
        socklen_t length = sizeof own;
        getsockname(sock, reinterpret_cast<sockaddr*>(&own), &length);
        return ntohs(own.sin_port);
    }
    void send_to(const sockaddr_in& to, const Bytes& packet) const {
        sendto(sock, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // One packet if one waits: its size (-1: none), bytes and sender.
    int take(Bytes& bytes, sockaddr_in& from) const {
        uint8_t buffer[2048];
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(sock, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n >= 0)
            bytes.assign(buffer, buffer + n);
        return static_cast<int>(n);
    }
};

// "connect", a zero byte and the connect id, high byte first.
inline Bytes connect_request(uint32_t id) {
    Bytes r = {'c', 'o', 'n', 'n', 'e', 'c', 't', 0};
    for (int shift = 24; shift >= 0; shift -= 8)
        r.push_back(static_cast<uint8_t>(id >> shift));
    return r;
}

}  // namespace plain_udp
