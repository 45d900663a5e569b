// Internal: the local host driver's address parser and settings, for the
// tests and fuzz targets.
#pragma once

constexpr int LOCAL_RING_SLOTS = 17;
constexpr int LOCAL_MAX_PACKET = 512;

// Port number of an address text: empty is 0, an optional ':' is skipped,
// then decimal digits must follow. -1 when the text is invalid.
int local_parse_port(const char* text);

extern int local_disabled;
