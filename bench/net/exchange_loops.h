// Round trips and one-way streams, written once for every transport. Both
// sides poll without sleeping; every wait on the peer is bounded (WaitBound).
// An endpoint offers send (false: window full, try again after polling),
// receive (size of the next message in order, 0 none yet, below 0 failure)
// and unacked (polls, then the number of messages not yet acknowledged).
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <string>

#include "bench/net/bench_message.h"
#include "bench/net/bench_mode.h"
#include "bench/net/peer_process.h"
#include "bench/net/wait_bound.h"

template <class E>
concept Endpoint = requires(E endpoint, const uint8_t* message, uint8_t* buffer, int size) {
    { endpoint.send(message, size) } -> std::same_as<bool>;
    { endpoint.receive(buffer, size) } -> std::same_as<int>;
    { endpoint.unacked() } -> std::same_as<int>;
};

// The measuring side's outcome: a rate, or why there is none.
struct TimedRun {
    double rate;
    std::string error;
};

constexpr int EXCHANGE_BUFFER = 2048;

// Sends message `number`, polling while the window is full.
template <Endpoint E>
bool send_message(E& endpoint, uint64_t number, WaitBound& bound) {
    uint8_t message[BENCH_MESSAGE_SIZE];
    message_fill(message, number);
    bound.progress();
    while (!endpoint.send(message, BENCH_MESSAGE_SIZE)) {
        endpoint.unacked();
        if (!bound.poll())
            return false;
    }
    return true;
}

// Polls until message `number` arrives; its text says what went wrong if not.
template <Endpoint E>
std::string receive_message(E& endpoint, uint64_t number, WaitBound& bound) {
    uint8_t buffer[EXCHANGE_BUFFER];
    bound.progress();
    for (;;) {
        int size = endpoint.receive(buffer, sizeof buffer);
        if (size > 0)
            return message_is(buffer, size, number) ? "" : "message " + std::to_string(number) + " arrived wrong";
        if (size < 0)
            return "receive failed at message " + std::to_string(number);
        if (!bound.poll())
            return bound.reason();
    }
}

// Polls until every sent message is acknowledged.
template <Endpoint E>
bool drain_window(E& endpoint, WaitBound& bound) {
    bound.progress();
    int last = endpoint.unacked();
    while (last != 0) {
        int now = endpoint.unacked();
        if (now < last)
            bound.progress();
        else if (!bound.poll())
            return false;
        last = now;
    }
    return true;
}

inline double per_second(uint64_t count, std::chrono::steady_clock::time_point start) {
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return count / elapsed.count();
}

// Measuring side of the round trips: warm-up, then the timed ones.
template <Endpoint E>
TimedRun client_round_trips(E& endpoint, const BenchParams& params) {
    WaitBound send_bound(params, "waiting for room to send a request");
    WaitBound reply_bound(params, "waiting for a reply");
    auto start = std::chrono::steady_clock::now();
    uint64_t total = params.warmup + params.count;
    for (uint64_t i = 0; i < total; i++) {
        if (i == params.warmup)
            start = std::chrono::steady_clock::now();
        if (!send_message(endpoint, i, send_bound))
            return {0, send_bound.reason()};
        std::string error = receive_message(endpoint, i, reply_bound);
        if (!error.empty())
            return {0, error};
    }
    return {per_second(params.count, start), ""};
}

// After its share, the peer keeps polling (so late acknowledgements still go
// out) until the measuring side asks it to end.
template <Endpoint E>
PeerReport linger(E& endpoint, PeerLink& link, const BenchParams& params, uint64_t handled) {
    WaitBound bound(params, "waiting to be told to end");
    uint8_t buffer[EXCHANGE_BUFFER];
    for (uint64_t polls = 1;; polls++) {
        if (endpoint.receive(buffer, sizeof buffer) != 0)
            return peer_failure(handled, "a message beyond the last one arrived");
        if ((polls & 1023) == 0 && link.stop_requested())
            return peer_success(handled);
        if (!bound.poll())
            return peer_failure(handled, bound.reason());
    }
}

// Peer side of the round trips: checks each request and sends it back.
template <Endpoint E>
PeerReport serve_round_trips(E& endpoint, PeerLink& link, const BenchParams& params) {
    WaitBound request_bound(params, "waiting for a request");
    WaitBound send_bound(params, "waiting for room to send a reply");
    uint64_t total = params.warmup + params.count;
    for (uint64_t i = 0; i < total; i++) {
        std::string error = receive_message(endpoint, i, request_bound);
        if (!error.empty())
            return peer_failure(i, error);
        if (!send_message(endpoint, i, send_bound))
            return peer_failure(i, send_bound.reason());
    }
    return linger(endpoint, link, params, total);
}

// Measuring side of the stream: the warm-up until all are acknowledged, then
// the timed messages from that point until all of them are acknowledged.
template <Endpoint E>
TimedRun send_stream(E& endpoint, const BenchParams& params) {
    WaitBound send_bound(params, "waiting for the window to open");
    WaitBound drain_bound(params, "waiting for the last acknowledgements");
    auto start = std::chrono::steady_clock::now();
    uint64_t total = params.warmup + params.count;
    for (uint64_t i = 0; i < total; i++) {
        if (i == params.warmup) {
            if (!drain_window(endpoint, drain_bound))
                return {0, drain_bound.reason()};
            start = std::chrono::steady_clock::now();
        }
        if (!send_message(endpoint, i, send_bound))
            return {0, send_bound.reason()};
    }
    if (!drain_window(endpoint, drain_bound))
        return {0, drain_bound.reason()};
    return {per_second(params.count, start), ""};
}

// Peer side of the stream: every message must arrive once and in order.
template <Endpoint E>
PeerReport receive_stream(E& endpoint, PeerLink& link, const BenchParams& params) {
    WaitBound bound(params, "waiting for the next message");
    uint64_t total = params.warmup + params.count;
    for (uint64_t i = 0; i < total; i++) {
        std::string error = receive_message(endpoint, i, bound);
        if (!error.empty())
            return peer_failure(i, error);
    }
    return linger(endpoint, link, params, total);
}

enum class Exchange { ROUND_TRIPS, STREAM };

template <Endpoint E>
TimedRun measure(E& endpoint, const BenchParams& params, Exchange exchange) {
    return exchange == Exchange::STREAM ? send_stream(endpoint, params) : client_round_trips(endpoint, params);
}

template <Endpoint E>
PeerReport answer(E& endpoint, PeerLink& link, const BenchParams& params, Exchange exchange) {
    return exchange == Exchange::STREAM ? receive_stream(endpoint, link, params)
                                        : serve_round_trips(endpoint, link, params);
}
