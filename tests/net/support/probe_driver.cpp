// Test support: the stand-in drivers' operations, one set per probe index.
#include "tests/net/support/probe_driver.h"

#include <cstdio>
#include <utility>

ProbeState probes[PROBE_COUNT];

namespace {

NetDriver tables[PROBE_COUNT];

template <int N>
struct Probe {
    static ProbeState& s() { return probes[N]; }
    static int detect() { return s().detect_calls++, s().detect_result; }
    static int start() { return s().start_calls++, s().start_result; }
    static int stop() { return s().stop_calls++, 0; }
    // The address is written whatever result is scripted, a failure included. Probe 1 opened with
    // a null binding gets "probe1:(null)".
    static int open_channel(NetChannel* chan, const char* binding) {
        s().open_channel_calls++;
        snprintf(chan->local_address, NET_ADDRESS_SIZE, "probe%d:%s", N, binding ? binding : "(null)");
        return s().open_channel_result;
    }
    static int close_channel(NetChannel*) { return s().close_channel_calls++, 0; }
    static int set_target(NetChannel*) { return s().set_target_result; }
    static int open_conn(NetConn*, const char*) { return s().open_conn_calls++, 0; }
    static int close_conn(NetConn*) { return s().close_conn_calls++, 0; }
    static int listen(NetConn*) { return s().listen_calls++, s().listen_result; }
    // The peer's name is the count before it goes down: with two peers waiting the calls give
    // "peer2", then "peer1", and the third returns 0 and leaves fresh untouched.
    static int accept_peer(NetConn*, NetConn* fresh) {
        s().accept_calls++;
        if (s().peers_waiting <= 0)
            return 0;
        snprintf(fresh->peer_address, NET_ADDRESS_SIZE, "peer%d", s().peers_waiting--);
        return 1;
    }
    static int connect(NetConn* conn, const char* address) {
        s().connect_calls++;
        snprintf(conn->peer_address, NET_ADDRESS_SIZE, "%s", address);
        return s().connect_result;
    }
    // The number of polls recorded doubles as the position in the script: with {0, 0, 1} the third
    // poll returns 1 and the fourth 0 again. The push has to come first, since size() - 1 would
    // wrap round on an empty vector.
    static int check_connect(NetConn*) {
        s().poll_times.push_back(netlib_clock());
        size_t i = s().poll_times.size() - 1;
        return i < s().check_script.size() ? s().check_script[i] : 0;
    }
    // Fixed values that differ, so that a caller mixing up the two outputs shows. Either pointer
    // may be null.
    static int counts(NetConn*, int* waiting, int* unacked) {
        if (waiting)
            *waiting = 7;
        if (unacked)
            *unacked = 8;
        return 0;
    }
    static void read_settings(NetDriver* d, FILE* file) {
        // Recorded before the section is looked up, so the call shows even when the file has no
        // "probe" section.
        s().config_calls.push_back("settings:" + std::to_string(driver_id_of(d)));
        char *key, *value;
        if (config_find_section(file, "probe") != 0)
            return;
        while (config_next_pair(file, &key, &value) == 0) {
            s().last_key = key;
            s().last_value = value;
        }
    }
    static void read_conn_settings(NetDriver* d, FILE*, const char* section) {
        s().config_calls.push_back(std::string(section) + ":" + std::to_string(driver_id_of(d)));
    }
    static NetDriver table(bool own) {
        return NetDriver{
            .name = "Probe",
            .description = "Test stand-in",
            .driver_class = DRIVER_CLASS_LOCAL,
            .detect = detect,
            .start = start,
            .stop = stop,
            .open_channel = open_channel,
            .close_channel = close_channel,
            .set_target = set_target,
            .send = nullptr,
            .receive = nullptr,
            .pending = nullptr,
            .open_conn = own ? open_conn : nullptr,
            .close_conn = own ? close_conn : nullptr,
            .listen = own ? listen : nullptr,
            .accept_peer = own ? accept_peer : nullptr,
            .connect = own ? connect : nullptr,
            .check_connect = own ? check_connect : nullptr,
            .send_reliable = nullptr,
            .receive_reliable = nullptr,
            .pending_reliable = nullptr,
            .discard_reliable = nullptr,
            .reliable_counts = own ? counts : nullptr,
            .read_settings = read_settings,
            .read_conn_settings = own ? read_conn_settings : nullptr,
            .conn_settings = nullptr,
            .reliable_stats = nullptr,
            .same_host = nullptr,
            .wait_channels = nullptr,
            .poll_reliable = nullptr,
            .receive_at = nullptr,
            .note_arrivals = nullptr,
            .open_channel_at = nullptr,
        };
    }
};

// A run-time n cannot be a template argument, so the fold compares it with each N and assigns from
// the one that matches: n = 2 takes Probe<2>::table. An n that matches none leaves every slot
// null.
template <int... N>
NetDriver make_table(int n, bool own, std::integer_sequence<int, N...>) {
    NetDriver result{};
    ((n == N ? (result = Probe<N>::table(own), 0) : 0), ...);
    return result;
}

}  // namespace

void probes_reset() {
    for (int n = 0; n < PROBE_COUNT; n++) {
        probes[n] = ProbeState{};
        // Rebuilding the table also clears connection slots that a registration filled in during
        // an earlier test.
        tables[n] = make_table(n, true, std::make_integer_sequence<int, PROBE_COUNT>{});
    }
}

NetDriver* probe_driver(int n, bool own_connections) {
    // Written in place: the pointer for n stays the same from call to call, but slots filled by a
    // registration are lost. The state in probes[n] is kept.
    tables[n] = make_table(n, own_connections, std::make_integer_sequence<int, PROBE_COUNT>{});
    return &tables[n];
}
