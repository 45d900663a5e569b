// Looking up a host name's IPv4 address with the system's resolver on a
// thread of its own, so that the caller keeps its pace (progress, giving
// up) and its wait stays bounded whatever the resolver does.
#pragma once

#include <cstdint>

struct HostLookup;

constexpr int LOOKUP_DONE = 1;
constexpr int LOOKUP_WAITING = 0;
constexpr int LOOKUP_FAILED = -1;  // no such host, no IPv4 address, or no thread
// Host names of more characters than this are refused at once.
constexpr int HOST_NAME_CHARS = 253;

// Starts looking up `name`; null when no lookup could be started (an empty
// or too long name, or no thread), which reads as LOOKUP_FAILED.
HostLookup* host_lookup_start(const char* name);
// LOOKUP_DONE with the first IPv4 address in *host (host byte order),
// LOOKUP_WAITING, or LOOKUP_FAILED. Never waits.
int host_lookup_poll(HostLookup* lookup, uint32_t* host);
// Lets the lookup go, finished or not; a resolver still at work ends on
// its own later and frees what it holds.
void host_lookup_release(HostLookup* lookup);
