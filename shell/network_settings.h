// The network library's settings from a netlib.cfg in the game's working
// directory (the player's folder when installed), when there is one.
#pragma once

constexpr const char* NETWORK_SETTINGS_FILE = "netlib.cfg";

// Reads NETWORK_SETTINGS_FILE after netlib_start. No such file is the
// usual case and changes nothing; one that cannot be opened is named on
// standard error and every setting keeps its default. The library's result
// (CONFIG_READ, CONFIG_NO_SUCH_PATH or CONFIG_CANNOT_OPEN).
int read_network_settings();
