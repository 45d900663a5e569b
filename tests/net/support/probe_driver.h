// Test support: stand-in drivers whose results the test chooses and whose
// calls the test counts. Probe n's table is probe_driver(n); its state is
// probes[n]. Registered by the tests under automatic ids.
#pragma once

#include "net/netlib.h"

#include <string>
#include <vector>

constexpr int PROBE_COUNT = 4;

struct ProbeState {
    // Results the probe gives.
    int detect_result = 2;
    int start_result = 0;
    int open_channel_result = 0;
    int set_target_result = 0;
    int listen_result = 0;
    int connect_result = 0;
    int peers_waiting = 0;                  // accept_peer accepts while this is above 0
    std::vector<int> check_script;          // check_connect results in order; 0 once used up
    // Calls seen.
    int detect_calls = 0, start_calls = 0, stop_calls = 0;
    int open_channel_calls = 0, close_channel_calls = 0;
    int open_conn_calls = 0, close_conn_calls = 0;
    int listen_calls = 0, accept_calls = 0, connect_calls = 0;
    std::vector<int> poll_times;            // netlib_clock at each check_connect
    std::vector<std::string> config_calls;  // "conns:<id>" and "settings:<id>" in call order
    std::string last_key, last_value;       // the last pair read_settings found in "probe"
};

extern ProbeState probes[PROBE_COUNT];

// Resets every probe's state and its table (connection slots included).
void probes_reset();

// Probe n's table. With own_connections the table has connection slots of
// its own; without them registration fills them from the reliable layer.
NetDriver* probe_driver(int n, bool own_connections = true);
