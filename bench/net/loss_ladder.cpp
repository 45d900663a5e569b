// The loss ladder: one forked peer per transport and loss rate, a timed
// ping-pong against it, every round trip timed and checked.
#include "bench/net/loss_ladder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/net/bench_mode.h"
#include "bench/net/bench_transport.h"
#include "bench/net/exchange_loops.h"
#include "bench/net/loss_namespace.h"
#include "bench/net/peer_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures every variant at every loss rate from a process that has moved into a lossy network
// namespace, so that the peers it forks share the same loopback. run_loss_ladder sets the drop
// rule for a rate and then calls ping_pong for each row of VARIANTS. Each call forks a fresh
// echo_peer, swaps ports, warms up, times single round trips and checks the peer's count. The
// namespace has to exist before the first fork and last until the final ping_pong returns. A
// failure travels in PingPong's error, which replaces the figures of that row and makes the exit
// code 1.
struct Variant {
    const char* label;
    Transport slot;  // where the peer reports its count
    bool fixed_timing;
};

// The goal check reads row 0 as the library's default and row ENET_VARIANT as ENet, so a change in
// the order of the rows must be carried over there.
const Variant VARIANTS[] = {
    {"this library, adaptive resend (default)", NETLIB, false},
    {"this library, adaptive_resend = 0", NETLIB, true},
    {"ENet reliable packets", ENET, false},
};
constexpr int VARIANT_COUNT = sizeof VARIANTS / sizeof VARIANTS[0];
constexpr int ENET_VARIANT = 2;

// Rounds before the timed ones: at most this many, for at most this long.
constexpr int WARMUP_ROUNDS = 100;
constexpr double WARMUP_SECONDS = 0.5;

// The result is null when the transport is not in this build; both callers test for that.
std::unique_ptr<BenchTransport> make_variant(const Variant& v) {
    return v.slot == ENET ? make_enet_transport() : make_netlib_transport(v.fixed_timing);
}

struct PingPong {
    std::string error;  // empty when all went well
    double rate = 0;    // round trips per second
    double median_ms = 0, p99_ms = 0, max_ms = 0;
    // A negative value means there is no count to show; print_row then leaves out the timing text
    // as well.
    long resends = -1;  // by the measuring side
    std::string timing;  // what the measuring side's library measured, at the end
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The peer: listens, accepts, echoes until told to end.
PeerReport echo_peer(const Variant& v, const BenchParams& params, PeerLink& link) {
    uint64_t handled[TRANSPORT_COUNT] = {};
    std::unique_ptr<BenchTransport> transport = make_variant(v);
    const uint16_t port = transport ? transport->listen() : 0;
    // The port is sent even when it is 0, so that the measuring side learns of the failure at once
    // and does not wait out its time limit.
    link.send_word(port);
    if (port == 0)
        return make_report(handled, "could not listen");
    uint32_t measuring_port = 0;
    if (!link.read_word(measuring_port, params.wait_seconds) ||
        !transport->accept(static_cast<uint16_t>(measuring_port), params))
        return make_report(handled, "the measuring side did not join");
    bool stopped = false;
    const std::string error =
        answer_messages(*transport, link, handled[v.slot], UINT64_MAX / 4, true, params, stopped);
    return make_report(handled, error);
}

// Sorts the caller's vector in place. With 250 samples the median is index 125, the upper of the
// two middle ones, and the 99th percentile is ceil(247.5) - 1 = 247, the third largest. One sample
// gives index 0 for both. Without samples the figures stay 0.
void fill_percentiles(std::vector<double>& rtts, PingPong& result) {
    if (rtts.empty())
        return;
    std::sort(rtts.begin(), rtts.end());
    const size_t n = rtts.size();
    result.median_ms = rtts[n / 2];
    result.p99_ms = rtts[static_cast<size_t>(std::ceil(0.99 * n)) - 1];
    result.max_ms = rtts.back();
}

PingPong ping_pong(const Variant& v, const BenchParams& params, double seconds) {
    PingPong result;
    PeerProcess peer;
    // The fork comes before this side makes its transport, so the child inherits none of that
    // transport's state.
    if (!peer.start([&](PeerLink& link) { return echo_peer(v, params, link); })) {
        result.error = "could not start the peer process";
        return result;
    }
    std::unique_ptr<BenchTransport> transport = make_variant(v);
    uint32_t peer_port = 0;
    // The first step that fails sets the error and skips the rest. Both loops below then do
    // nothing, but control still reaches peer.stop. The port is sent before connect because the
    // peer needs it for its accept.
    if (!transport) {
        result.error = "not built";
    } else if (!peer.read_word(peer_port, params.wait_seconds) || peer_port == 0) {
        result.error = "the peer did not listen";
    } else if (!peer.send_word(transport->open()) || !transport->connect(static_cast<uint16_t>(peer_port), params)) {
        result.error = "could not join the peer";
    }
    uint64_t completed = 0;
    std::vector<double> rtts;
    const auto warmup_start = Clock::now();
    // Warm-up rounds advance completed too, since the peer counts them and the totals are compared
    // at the end. At high loss the time limit may end this loop long before the round limit.
    while (result.error.empty() && completed < WARMUP_ROUNDS && seconds_since(warmup_start) < WARMUP_SECONDS)
        result.error = request_replies(*transport, completed++, 1, params);
    const auto start = Clock::now();
    double elapsed = 0;
    // The condition stores the time on every test, so elapsed finally covers the last round even
    // when that round ran past the limit.
    while (result.error.empty() && (elapsed = seconds_since(start)) < seconds) {
        const auto round = Clock::now();
        result.error = request_replies(*transport, completed, 1, params);
        rtts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - round).count());
        completed++;
    }
    PeerReport report{};
    std::string stop_error;
    const bool stopped = peer.stop(report, params.wait_seconds, stop_error);
    // An earlier error is kept, as it is nearer to the cause; the checks on the peer only fill an
    // empty one.
    if (result.error.empty() && !stopped)
        result.error = stop_error;
    else if (result.error.empty() && report.status != 0)
        result.error = std::string("peer: ") + report.text;
    else if (result.error.empty() && report.handled[v.slot] != completed)
        result.error = "the peer saw " + std::to_string(report.handled[v.slot]) + " of " + std::to_string(completed);
    if (!result.error.empty())
        return result;
    // Divides by the time really taken, not the time asked for: 10400 rounds in 5.2 s give 2000
    // per second when 5 s were asked for.
    result.rate = rtts.size() / elapsed;
    result.resends = transport->resends();
    result.timing = transport->timing();
    fill_percentiles(rtts, result);
    return result;
}

void print_row(int rate, const Variant& v, const PingPong& r) {
    std::printf("%3d %%  %-42s", rate, v.label);
    if (!r.error.empty()) {
        std::printf(" FAILED: %s\n", r.error.c_str());
        return;
    }
    std::printf(" %10.0f %10.3f %10.3f %10.3f", r.rate, r.median_ms, r.p99_ms, r.max_ms);
    if (r.resends >= 0)
        std::printf(" %9ld  %s", r.resends, r.timing.c_str());
    std::printf("\n");
}

}  // namespace

int run_loss_ladder(const LossLadderOptions& options) {
    std::printf("net_bench --loss: 100-byte ping-pong between two processes, both polling, in a network namespace\n"
                "  where nftables drops a share of the UDP packets delivered (input hook); %.0f s per transport\n"
                "  and rate after up to %d untimed rounds\n",
                options.seconds, WARMUP_ROUNDS);
    LossNamespace ns;
    if (!ns.failure().empty()) {
        std::printf("  skipped: %s\n", ns.failure().c_str());
        return 0;
    }
    std::printf("  namespace %s\n", ns.name().c_str());
    std::printf("loss   %-42s %10s %10s %10s %10s %9s  %s\n", "transport", "rt/s", "median ms", "p99 ms", "max ms",
                "resends", "at the end");
    // ping_pong sets its own counts and make_variant picks the transport, so the warm-up and
    // segment fields get nominal values and no transport is marked for use.
    const BenchParams params{0, 1, 1, options.wait_seconds, static_cast<uint64_t>(options.wait_seconds * 20e6),
                             options.seconds, {}};
    bool failed = false;
    bool all_met = true;
    for (int rate : options.rates) {
        if (!ns.set_loss(rate)) {
            std::printf("%3d %%  could not set the drop rule\n", rate);
            failed = true;
            continue;
        }
        PingPong results[VARIANT_COUNT];
        for (int v = 0; v < VARIANT_COUNT; v++) {
            results[v] = ping_pong(VARIANTS[v], params, options.seconds);
            print_row(rate, VARIANTS[v], results[v]);
            std::fflush(stdout);
            failed |= !results[v].error.empty();
        }
        const PingPong& ours = results[0];
        const PingPong& enet = results[ENET_VARIANT];
        // The goal needs figures from both sides, so a failed row on either counts as not met. A
        // pass looks like a rate of 1.10x and a p99 of 0.80x. The row with fixed timing is printed
        // but not judged.
        if (ours.error.empty() && enet.error.empty()) {
            const bool rate_met = ours.rate >= enet.rate;
            const bool p99_met = ours.p99_ms <= enet.p99_ms;
            all_met &= rate_met && p99_met;
            std::printf("       goal against ENet: round trips/s %.2fx (%s), p99 %.2fx (%s)\n", ours.rate / enet.rate,
                        rate_met ? "met" : "not met", enet.p99_ms > 0 ? ours.p99_ms / enet.p99_ms : 0.0,
                        p99_met ? "met" : "not met");
        } else {
            all_met = false;
        }
    }
    std::printf("goal (at every rate: at least ENet's round trips/s, at most its p99): %s\n",
                all_met ? "met" : "not met");
    if (failed)
        std::fprintf(stderr, "net_bench: an exchange failed (see above)\n");
    // A missed goal leaves the exit code at 0; only a failed exchange or drop rule changes it.
    return failed ? 1 : 0;
}
