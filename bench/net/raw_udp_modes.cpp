// Modes (a) and (a'): the raw-UDP floors, two RawLinks in two processes.
#include "bench/net/bench_mode.h"
#include "bench/net/exchange_loops.h"
#include "bench/net/mode_runner.h"
#include "bench/net/peer_process.h"
#include "bench/net/raw_link.h"

namespace {

// The child opens its socket and sends its port; the parent answers with its own.
PeerReport raw_peer(PeerLink& link, const BenchParams& params, Exchange exchange) {
    RawLink raw;
    bool opened = raw.open_local();
    // Goes out on failure too: 0 is never a bound port, so it can stand for having none.
    link.send_word(opened ? raw.port() : 0);
    if (!opened)
        return peer_failure(0, "could not open a UDP socket on 127.0.0.1");
    uint32_t port = 0;
    if (!link.read_word(port, params.wait_seconds) || port == 0)
        return peer_failure(0, "the measuring side sent no port");
    // Has to come before answer, since datagrams from any sender but this port are dropped.
    raw.set_peer(static_cast<uint16_t>(port));
    return answer(raw, link, params, exchange);
}

ModeResult run_raw(const BenchParams& params, Exchange exchange) {
    // The first function runs in the child, the second in the measuring process. Both hold params
    // and exchange by reference, so neither may be used after run_raw returns.
    return run_mode(
        params, [&](PeerLink& link) { return raw_peer(link, params, exchange); },
        [&](PeerProcess& peer, uint16_t port) {
            RawLink raw;
            bool opened = raw.open_local();
            // Sent before the check, so that a failure here reaches the child as 0 and ends its
            // read_word at once, not after wait_seconds.
            peer.send_word(opened ? raw.port() : 0);
            if (!opened)
                return TimedRun{0, "could not open a UDP socket on 127.0.0.1"};
            raw.set_peer(port);
            return measure(raw, params, exchange);
        });
}

}  // namespace

ModeResult raw_round_trips(const BenchParams& params) { return run_raw(params, Exchange::ROUND_TRIPS); }

ModeResult raw_stream(const BenchParams& params) { return run_raw(params, Exchange::STREAM); }
