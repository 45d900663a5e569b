// A typed server address with a host name in it ("lanbox", "lanbox:24790")
// made into the dotted quad the internet driver takes, by the system's
// resolver on a thread of its own: the wait is bounded and paced like a
// connect attempt (a progress call per poll, given up when the hooks ask).
#pragma once

#include "netplay/network_setup.h"

constexpr int HOST_LOOKUP_GIVE_UP_MS = 10000;  // a name not resolved by then counts as unknown
constexpr int HOST_LOOKUP_POLL_MS = 250;       // between two looks (and progress calls)

// True when the host part of `address` (before the last ':') is a name:
// letters, digits, '-' and '.', with a letter or '-' among them. Dotted
// quads, ":port", an empty text and anything else are taken as typed.
bool address_names_host(const char* address);

// Into out (size bytes): the address with its host name replaced by the
// first IPv4 address the resolver gives, the port kept; any other address
// as it is. SETUP_OK, SETUP_UNKNOWN_HOST (no such name, no IPv4 address, or
// not resolved within HOST_LOOKUP_GIVE_UP_MS), or SETUP_GIVEN_UP.
int resolve_host_address(const char* address, char* out, int size, const SetupHooks& hooks);
