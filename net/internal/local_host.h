// Internal: the local host driver's address parser and settings, for the
// tests and fuzz targets.
#pragma once

constexpr int LOCAL_RING_SLOTS = 17;
constexpr int LOCAL_MAX_PACKET = 512;

// Results of the driver's operations besides NET_OK.
constexpr int LOCAL_START_FAILED = 1;  // start: no lock could be made
// open_channel: a bad binding or no memory; set_target: a bad text; send: a
// packet above LOCAL_MAX_PACKET; receive: nothing waits.
constexpr int LOCAL_REFUSED = -1;
constexpr int LOCAL_BAD_PORT = -1;  // local_parse_port

// Port number of an address text: empty is 0, an optional ':' is skipped,
// then decimal digits must follow. LOCAL_BAD_PORT when the text is invalid.
int local_parse_port(const char* text);

extern int local_disabled;
