// One transport's two ends as the exchange loops see them. The peer process
// listens and then accepts; the measuring process opens and then connects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bench/net/bench_mode.h"

class BenchTransport {
public:
    virtual ~BenchTransport() = default;

    // Peer side: opens on 127.0.0.1 and gives the port to connect to, 0 on failure.
    virtual uint16_t listen() = 0;
    // Peer side: waits, bounded, for the measuring side (whose own port is given).
    virtual bool accept(uint16_t measuring_port, const BenchParams& params) = 0;
    // Measuring side: opens its end and gives its own port (1 when none is
    // needed), 0 on failure.
    virtual uint16_t open() = 0;
    // Measuring side: joins the peer's end, bounded.
    virtual bool connect(uint16_t peer_port, const BenchParams& params) = 0;

    // Sends one message; false when the window is full (poll, then try again).
    virtual bool send(const uint8_t* message, int size) = 0;
    // The size of the next message in order, 0 when none is in yet, below 0 on failure.
    virtual int receive(uint8_t* buffer, int capacity) = 0;
    // Polls, then gives the number of messages not yet acknowledged.
    virtual int unacked() = 0;
    // Data packets this end sent again so far, -1 when the transport does not say.
    virtual long resends() { return -1; }
    // What this end measured of the link (round trip, resend timeout), "" when it does not say.
    virtual std::string timing() { return ""; }
};

std::unique_ptr<BenchTransport> make_raw_transport();
std::unique_ptr<BenchTransport> make_enet_transport();
// Null when the library is not built yet. With fixed_timing the library
// reads a configuration that sets adaptive_resend = 0 for the internet driver.
std::unique_ptr<BenchTransport> make_netlib_transport(bool fixed_timing = false);
