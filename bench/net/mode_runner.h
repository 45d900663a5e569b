// Runs one mode: forks the peer, whose body sets up its side and first sends
// its port (0 when it could not), then runs the measuring side against it.
#pragma once

#include <cstdint>

#include "bench/net/bench_mode.h"
#include "bench/net/exchange_loops.h"
#include "bench/net/peer_process.h"

// peer_body (PeerLink&) -> PeerReport; measure_body (PeerProcess&, port) -> TimedRun.
template <class PeerBody, class MeasureBody>
ModeResult run_mode(const BenchParams& params, const PeerBody& peer_body, const MeasureBody& measure_body) {
    PeerProcess peer;
    if (!peer.start(peer_body))
        return {false, 0, "could not start the peer process"};
    uint32_t port = 0;
    if (!peer.read_word(port, params.wait_seconds) || port == 0 || port > 65535)
        return finish_mode(peer, params, 0, 0, false, "the peer could not set up its side");
    TimedRun run = measure_body(peer, static_cast<uint16_t>(port));
    return finish_mode(peer, params, run.completed, run.rate, run.cut_short, run.error);
}
