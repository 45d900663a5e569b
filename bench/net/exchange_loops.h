// Segments of round trips and of one-way streams over one transport, for the
// measuring side and for the peer. Both sides poll without sleeping; every
// wait on the other process is bounded (WaitBound). Each gives "" or what
// went wrong; messages are numbered across segments from `first` on.
#pragma once

#include <cstdint>
#include <string>

#include "bench/net/bench_mode.h"
#include "bench/net/bench_transport.h"
#include "bench/net/peer_process.h"

// Measuring side: `count` round trips, each checked.
std::string request_replies(BenchTransport& transport, uint64_t first, uint64_t count, const BenchParams& params);

// Measuring side: `count` messages, then polls until all are acknowledged.
std::string stream_messages(BenchTransport& transport, uint64_t first, uint64_t count, const BenchParams& params);

// Peer side: takes `count` messages in order from handled on, checks each,
// sends it back when echo is set and then waits until its own sends are
// acknowledged. Set stopped (and gives "") when the measuring side asks it to
// end, which it asks after every 1024 polls without a message.
std::string answer_messages(BenchTransport& transport, PeerLink& link, uint64_t& handled, uint64_t count, bool echo,
                            const BenchParams& params, bool& stopped);
