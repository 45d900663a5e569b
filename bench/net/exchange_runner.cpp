// One run of an exchange: forks the peer, sets up every chosen transport in
// both processes, then runs the warm-up and the timed segments transport
// after transport, round after round, and checks what the peer saw.
#include <chrono>
#include <memory>
#include <string>

#include "bench/net/bench_mode.h"
#include "bench/net/bench_transport.h"
#include "bench/net/exchange_loops.h"
#include "bench/net/peer_process.h"
#include "bench/net/wait_bound.h"

namespace {

// Forks a peer and drives both processes through one fixed schedule. run_exchange on the measuring
// side and run_peer in the child each build their own transports from the same params, then walk
// the same loops over rounds and slots, so no message has to announce a segment. The set-up order
// matters: the peer listens and sends one port word per slot, the measuring side opens and answers
// with its own words, and then connect and accept run slot by slot. After a successful start,
// every return of run_exchange goes through finish, which stops the peer and compares its counts
// with completed.
const char* const TRANSPORT_NAMES[TRANSPORT_COUNT] = {"raw UDP", "the library", "ENet"};

using Transports = std::unique_ptr<BenchTransport>[TRANSPORT_COUNT];

// The chosen transports that exist in this build.
void make_transports(const BenchParams& params, Transports& transports) {
    // A slot stays null when its transport was not chosen or its factory gives null, so each later
    // use of a slot tests the pointer first.
    if (params.use[RAW_UDP])
        transports[RAW_UDP] = make_raw_transport();
    if (params.use[NETLIB])
        transports[NETLIB] = make_netlib_transport();
    if (params.use[ENET])
        transports[ENET] = make_enet_transport();
}

std::string failed_at(int t, const std::string& error) { return std::string(TRANSPORT_NAMES[t]) + ": " + error; }

// After its last segment the peer keeps polling every transport, so that
// late acknowledgements still go out, until it is told to end.
std::string await_stop(Transports& transports, PeerLink& link, const BenchParams& params) {
    WaitBound bound(params, "waiting to be told to end");
    uint8_t buffer[2048];
    for (uint64_t polls = 1;; polls++) {
        for (int t = 0; t < TRANSPORT_COUNT; t++) {
            // The segments have consumed every expected message by now, so any non-zero result,
            // such as a message delivered twice, fails the run.
            if (transports[t] && transports[t]->receive(buffer, sizeof buffer) != 0)
                return failed_at(t, "a message beyond the last one arrived");
        }
        // The mask lets the stop check run only at polls 1024, 2048 and so on, which keeps its
        // cost out of the other passes.
        if ((polls & 1023) == 0 && link.stop_requested())
            return "";
        if (!bound.poll())
            return bound.reason();
    }
}

// The peer's whole run; follows the same schedule as the measuring side.
PeerReport run_peer(const BenchParams& params, Exchange exchange, PeerLink& link) {
    Transports transports;
    make_transports(params, transports);
    uint64_t handled[TRANSPORT_COUNT] = {};
    // An absent transport or a failed listen still sends a word, 0, because the words carry no
    // slot number and are matched by order alone.
    for (int t = 0; t < TRANSPORT_COUNT; t++)
        link.send_word(transports[t] ? transports[t]->listen() : 0);
    for (int t = 0; t < TRANSPORT_COUNT; t++) {
        uint32_t port = 0;
        if (!link.read_word(port, params.wait_seconds))
            return make_report(handled, "the measuring side sent no ports");
        if (transports[t] && (port == 0 || !transports[t]->accept(static_cast<uint16_t>(port), params)))
            return make_report(handled, failed_at(t, "the measuring side did not join"));
    }
    bool echo = exchange == Exchange::ROUND_TRIPS;
    bool stopped = false;
    // The peer does not know when the measuring side cuts a run short. It has then already entered
    // the next segment, where answer_messages can set stopped, and both loops must end on it.
    for (int round = -1; round < params.segments && !stopped; round++) {
        for (int t = 0; t < TRANSPORT_COUNT && !stopped; t++) {
            if (!transports[t])
                continue;
            uint64_t count = round < 0 ? params.warmup : params.segment;
            std::string error = answer_messages(*transports[t], link, handled[t], count, echo, params, stopped);
            if (!error.empty())
                return make_report(handled, failed_at(t, error));
        }
    }
    // When stopped is set the request to end has already come, so there is nothing left to wait
    // for.
    return make_report(handled, stopped ? "" : await_stop(transports, link, params));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ends the peer and checks that it saw exactly what this side completed.
std::string finish(PeerProcess& peer, const BenchParams& params, const uint64_t* completed, const std::string& error) {
    PeerReport report{};
    std::string stop_error;
    bool stopped = peer.stop(report, params.wait_seconds, stop_error);
    // The report is read only if stop succeeded. An error of this side comes first, with the
    // peer's own text added, because the two together show where the exchange broke.
    std::string peer_said = stopped && report.status != 0 ? std::string(" (peer: ") + report.text + ")" : "";
    if (!error.empty())
        return error + peer_said;
    if (!stopped)
        return stop_error;
    if (report.status != 0)
        return std::string("peer: ") + report.text;
    for (int t = 0; t < TRANSPORT_COUNT; t++) {
        // The counts include the warm-up. A slot that was never used compares 0 with 0 and passes.
        if (report.handled[t] != completed[t])
            return failed_at(t, "the peer saw " + std::to_string(report.handled[t]) + " of " +
                                    std::to_string(completed[t]));
    }
    return "";
}

}  // namespace

// If ok is true, a rate of 0 means that the slot's transport was not chosen or not built.
ExchangeResult run_exchange(const BenchParams& params, Exchange exchange) {
    ExchangeResult result{false, "", {}, false};
    Transports transports;
    make_transports(params, transports);
    PeerProcess peer;
    if (!peer.start([&](PeerLink& link) { return run_peer(params, exchange, link); })) {
        result.error = "could not start the peer process";
        return result;
    }
    uint64_t completed[TRANSPORT_COUNT] = {};
    uint32_t peer_ports[TRANSPORT_COUNT] = {};
    for (int t = 0; t < TRANSPORT_COUNT; t++) {
        if (!peer.read_word(peer_ports[t], params.wait_seconds)) {
            result.error = finish(peer, params, completed, "the peer sent no ports");
            return result;
        }
    }
    // All words go out before the first connect. The peer reads word t and accepts on slot t
    // before it reads the next, and the connects below follow the same slot order.
    for (int t = 0; t < TRANSPORT_COUNT; t++)
        peer.send_word(transports[t] && peer_ports[t] != 0 ? transports[t]->open() : 0);
    for (int t = 0; t < TRANSPORT_COUNT; t++) {
        if (transports[t] && (peer_ports[t] == 0 || !transports[t]->connect(static_cast<uint16_t>(peer_ports[t]), params))) {
            result.error = finish(peer, params, completed, failed_at(t, "could not join the peer"));
            return result;
        }
    }

    double seconds[TRANSPORT_COUNT] = {};
    auto timed_start = std::chrono::steady_clock::now();
    for (int round = -1; round < params.segments; round++) {
        // Restarting the clock at round 0 keeps the warm-up out of the time limit. The limit is
        // tested only between rounds, so all transports get the same number of segments: with a
        // limit of 60 s and rounds of 25 s, the tests see 25, 50 and 75 s, and three rounds are
        // timed.
        if (round == 0)
            timed_start = std::chrono::steady_clock::now();
        else if (round > 0 && seconds_since(timed_start) > params.timed_seconds) {
            result.cut_short = true;
            break;
        }
        for (int t = 0; t < TRANSPORT_COUNT; t++) {
            if (!transports[t])
                continue;
            uint64_t count = round < 0 ? params.warmup : params.segment;
            auto start = std::chrono::steady_clock::now();
            std::string error = exchange == Exchange::ROUND_TRIPS
                                    ? request_replies(*transports[t], completed[t], count, params)
                                    : stream_messages(*transports[t], completed[t], count, params);
            if (!error.empty()) {
                result.error = finish(peer, params, completed, failed_at(t, error));
                return result;
            }
            // The total is also the argument of the next call: a warm-up of 2000 and segments of
            // 5000 give 0, 2000, 7000. A failed segment is not added.
            completed[t] += count;
            if (round >= 0)
                seconds[t] += seconds_since(start);
        }
    }
    result.error = finish(peer, params, completed, "");
    result.ok = result.error.empty();
    for (int t = 0; t < TRANSPORT_COUNT; t++) {
        // Warm-up messages were counted but not timed, so they are taken off: 52000 completed,
        // 2000 of them warm-up, in 10 s give 5000 per second.
        if (result.ok && transports[t] && seconds[t] > 0)
            result.rate[t] = (completed[t] - params.warmup) / seconds[t];
    }
    return result;
}
