// Internal: the socket calls the internet driver relies on, over POSIX
// sockets: start-up and clean-up, non-blocking UDP sockets, a zero-time-out
// readiness test, sendto and recvfrom. Addresses and ports are in network
// byte order, as in sockaddr_in.
#pragma once

#include <netinet/in.h>

#include <cstdint>

using SockHandle = int;
constexpr SockHandle SOCK_INVALID = -1;

int sock_startup();   // 0: started (always, here)
void sock_cleanup();

SockHandle sock_open_udp();                          // SOCK_INVALID on failure
int sock_set_nonblocking(SockHandle sock);           // 0: done
void sock_set_reuse(SockHandle sock, int on);        // address reuse; result not used
// Asks for send and receive buffers of at least `bytes` each (never
// shrinking them); the system may grant less. Result not used.
void sock_set_buffers(SockHandle sock, int bytes);
// The receive and send buffer sizes the system reports.
void sock_buffers(SockHandle sock, int* receive, int* send);
int sock_bind(SockHandle sock, const sockaddr_in* address);  // 0: bound
void sock_name(SockHandle sock, sockaddr_in* address);       // the bound address
void sock_close(SockHandle sock);

// Bytes sent, or -1.
int sock_send_to(SockHandle sock, const void* bytes, int size, const sockaddr_in* to);
// Bytes received, or -1 when nothing waits, on failure, and for a datagram
// longer than max (which is consumed).
int sock_receive_from(SockHandle sock, void* buffer, int max, sockaddr_in* from);
// Asks the system to tell, with each datagram, the local address it was
// sent to (IP_PKTINFO). Result not used.
void sock_set_arrival_info(SockHandle sock);
// Like sock_receive_from, and *to_host (network order) becomes the local
// address the datagram was sent to, or 0 when the system did not tell.
int sock_receive_from_to(SockHandle sock, void* buffer, int max, sockaddr_in* from, uint32_t* to_host);
// The local address (network order) the system sends from to `to`; 0
// when it cannot tell.
uint32_t sock_source_for(const sockaddr_in* to);
// 1 readable, 0 not, -1 failure; never waits.
int sock_readable(SockHandle sock);
// Waits at most timeout_us microseconds until one of the sockets (at most
// SOCK_WAIT_MAX) is readable (or has an error to report); readable[i] 1 for
// those. The number readable, 0 also when a signal cut the wait short (then
// every entry is 1: nothing is known to be empty), -1 on failure.
// A thread that waits on the same sockets again and again (a server between
// its ticks) has them kept registered with the system between its waits, so
// that a wait costs what arrives rather than what is waited on.
constexpr int SOCK_WAIT_MAX = 64;
int sock_wait_readable(const SockHandle* socks, int count, int timeout_us, uint8_t* readable);
// Called before a socket is closed: no kept set may go on naming it, since
// its descriptor number can come back as another socket.
void sock_wait_forget(SockHandle sock);
