// Round trips and one-way streams, written once for every transport. Both
// sides poll without sleeping; every wait on the peer is bounded (WaitBound),
// and the timed part also ends after timed_seconds.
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

// The measuring side's outcome: a rate over what it completed, or why not.
struct TimedRun {
    double rate;
    std::string error;
    uint64_t completed = 0;  // messages or round trips, warm-up included
    bool cut_short = false;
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

// The timed part of a run: starts after the warm-up and ends at the planned
// count or, looked at every 256 items, once timed_seconds have passed.
class TimedPart {
public:
    explicit TimedPart(const BenchParams& params) : params_(params) {}

    void start() { start_ = std::chrono::steady_clock::now(); }

    bool over(uint64_t item) const {
        uint64_t timed = item - params_.warmup;
        return item > params_.warmup && (timed & 255) == 0 && seconds() > params_.timed_seconds;
    }

    TimedRun result(uint64_t completed) const {
        uint64_t timed = completed - params_.warmup;
        return {timed / seconds(), "", completed, completed < params_.warmup + params_.count};
    }

private:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    const BenchParams& params_;
    std::chrono::steady_clock::time_point start_;
};

// Measuring side of the round trips: warm-up, then the timed ones.
template <Endpoint E>
TimedRun client_round_trips(E& endpoint, const BenchParams& params) {
    WaitBound send_bound(params, "waiting for room to send a request");
    WaitBound reply_bound(params, "waiting for a reply");
    TimedPart timed(params);
    uint64_t i = 0;
    for (; i < params.warmup + params.count && !timed.over(i); i++) {
        if (i == params.warmup)
            timed.start();
        if (!send_message(endpoint, i, send_bound))
            return {0, send_bound.reason()};
        std::string error = receive_message(endpoint, i, reply_bound);
        if (!error.empty())
            return {0, error};
    }
    return timed.result(i);
}

// Measuring side of the stream: the warm-up until all are acknowledged, then
// the timed messages from that point until all of them are acknowledged.
template <Endpoint E>
TimedRun send_stream(E& endpoint, const BenchParams& params) {
    WaitBound send_bound(params, "waiting for the window to open");
    WaitBound drain_bound(params, "waiting for the last acknowledgements");
    TimedPart timed(params);
    uint64_t i = 0;
    for (; i < params.warmup + params.count && !timed.over(i); i++) {
        if (i == params.warmup) {
            if (!drain_window(endpoint, drain_bound))
                return {0, drain_bound.reason()};
            timed.start();
        }
        if (!send_message(endpoint, i, send_bound))
            return {0, send_bound.reason()};
    }
    if (!drain_window(endpoint, drain_bound))
        return {0, drain_bound.reason()};
    return timed.result(i);
}

// Peer side of both exchanges: takes message after message in order, checks
// each and passes its number to on_message (which answers it, or not). It
// polls on until the measuring side has said how many it completed (asked
// every 1024 idle polls) and exactly that many are handled.
template <Endpoint E, class OnMessage>
PeerReport answer_messages(E& endpoint, PeerLink& link, const BenchParams& params, const OnMessage& on_message) {
    WaitBound bound(params, "waiting for the next message");
    uint8_t buffer[EXCHANGE_BUFFER];
    uint64_t planned = params.warmup + params.count;
    uint64_t handled = 0;
    uint64_t completed = 0;
    bool told = false;
    for (uint64_t idle = 1;; idle++) {
        if (told && handled == completed)
            return peer_success(handled);
        int size = endpoint.receive(buffer, sizeof buffer);
        if (size > 0) {
            if (handled >= planned || (told && handled >= completed))
                return peer_failure(handled, "a message beyond the last one arrived");
            if (!message_is(buffer, size, handled))
                return peer_failure(handled, "message " + std::to_string(handled) + " arrived wrong");
            if (!on_message(handled))
                return peer_failure(handled, "could not answer message " + std::to_string(handled));
            handled++;
            bound.progress();
            continue;
        }
        if (size < 0)
            return peer_failure(handled, "receive failed at message " + std::to_string(handled));
        if (!told && (idle & 1023) == 0 && link.stop_requested(completed)) {
            told = true;
            if (completed < handled)
                return peer_failure(handled, "the measuring side completed fewer than were handled here");
        }
        if (!bound.poll())
            return peer_failure(handled, bound.reason());
    }
}

enum class Exchange { ROUND_TRIPS, STREAM };

template <Endpoint E>
TimedRun measure(E& endpoint, const BenchParams& params, Exchange exchange) {
    return exchange == Exchange::STREAM ? send_stream(endpoint, params) : client_round_trips(endpoint, params);
}

// Round trips send every message back; a stream's messages need no answer.
template <Endpoint E>
PeerReport answer(E& endpoint, PeerLink& link, const BenchParams& params, Exchange exchange) {
    WaitBound send_bound(params, "waiting for room to send a reply");
    bool echo = exchange == Exchange::ROUND_TRIPS;
    return answer_messages(endpoint, link, params,
                           [&](uint64_t number) { return !echo || send_message(endpoint, number, send_bound); });
}
