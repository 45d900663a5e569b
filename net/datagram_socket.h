// Plain UDP sockets for programs beside the drivers: a socket bound to a
// port of every local address that may broadcast, sends and receives with
// the peer as host and port, and a bounded wait. Hosts are in host byte
// order; net/interface_addresses.h gives this machine's own.
#pragma once

#include <cstdint>

struct DatagramSocket {
    int fd = -1;
};

// Opens a non-blocking socket bound to `port` (0: any free one) of every
// local address, with address reuse (several programs of one machine may
// share a port for broadcasts) and broadcasts allowed. NET_OK or NET_FAILED.
int datagram_open(int port, DatagramSocket* sock);
void datagram_close(DatagramSocket* sock);
// The port the socket is bound to; 0 when it is not open.
int datagram_port(const DatagramSocket& sock);

// NET_OK when the whole datagram went out, NET_FAILED otherwise.
int datagram_send(const DatagramSocket& sock, const void* bytes, int size, uint32_t host, int port);
// The length of the next datagram (which may exceed `capacity`: only the
// first `capacity` bytes are copied, the rest is dropped), its sender in
// *host and *port; DATAGRAM_NONE when none waits. Never waits.
constexpr int DATAGRAM_NONE = -1;
int datagram_receive(const DatagramSocket& sock, void* buffer, int capacity, uint32_t* host, int* port);
// Waits at most timeout_us for a datagram: 1 one waits, 0 none came, -1 failure.
int datagram_wait(const DatagramSocket& sock, int timeout_us);

// "a.b.c.d" of a host, into out (at least 16 bytes).
void format_host(uint32_t host, char* out);
