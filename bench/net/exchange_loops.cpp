// The segment loops of both sides.
#include "bench/net/exchange_loops.h"

#include "bench/net/bench_message.h"
#include "bench/net/wait_bound.h"

namespace {

// Well above the 100-byte message, so a somewhat longer one still fits and is then rejected by the
// size check in message_is.
constexpr int EXCHANGE_BUFFER = 2048;

// Sends message `number`, polling while the window is full.
std::string send_message(BenchTransport& transport, uint64_t number, const BenchParams& params) {
    uint8_t message[BENCH_MESSAGE_SIZE];
    message_fill(message, number);
    WaitBound bound(params, "waiting for room to send");
    while (!transport.send(message, BENCH_MESSAGE_SIZE)) {
        // Called for its polling, not its count: it takes in the acknowledgements that make room
        // in the window. ENet's send() returns early on a full window without servicing the host,
        // so retrying it alone would not free a slot.
        transport.unacked();
        if (!bound.poll())
            return bound.reason();
    }
    return "";
}

// Polls until every sent message is acknowledged.
std::string drain_window(BenchTransport& transport, const BenchParams& params) {
    WaitBound bound(params, "waiting for the last acknowledgements");
    int last = transport.unacked();
    while (last != 0) {
        int now = transport.unacked();
        // Only a falling count is progress, so the bound limits the wait between acknowledgements,
        // not the whole drain.
        if (now < last)
            bound.progress();
        else if (!bound.poll())
            return bound.reason();
        last = now;
    }
    return "";
}

std::string wrong(uint64_t number) { return "message " + std::to_string(number) + " arrived wrong"; }

}  // namespace

std::string request_replies(BenchTransport& transport, uint64_t first, uint64_t count, const BenchParams& params) {
    uint8_t buffer[EXCHANGE_BUFFER];
    WaitBound bound(params, "waiting for a reply");
    for (uint64_t number = first; number < first + count; number++) {
        std::string error = send_message(transport, number, params);
        if (!error.empty())
            return error;
        // One bound serves the whole segment; marking progress here starts each reply's wait
        // afresh, without the time spent sending.
        bound.progress();
        int size;
        while ((size = transport.receive(buffer, sizeof buffer)) == 0) {
            if (!bound.poll())
                return bound.reason();
        }
        if (size < 0)
            return "receive failed at reply " + std::to_string(number);
        if (!message_is(buffer, size, number))
            return wrong(number);
    }
    return "";
}

std::string stream_messages(BenchTransport& transport, uint64_t first, uint64_t count, const BenchParams& params) {
    for (uint64_t number = first; number < first + count; number++) {
        std::string error = send_message(transport, number, params);
        if (!error.empty())
            return error;
    }
    // Up to a window of messages can still be in flight after the last send; draining counts their
    // delivery in the segment.
    return drain_window(transport, params);
}

std::string answer_messages(BenchTransport& transport, PeerLink& link, uint64_t& handled, uint64_t count, bool echo,
                            const BenchParams& params, bool& stopped) {
    uint8_t buffer[EXCHANGE_BUFFER];
    WaitBound bound(params, "waiting for the next message");
    // With handled at 500 and count 100 this takes messages 500 to 599 and leaves handled at 600
    // for the next segment.
    uint64_t end = handled + count;
    for (uint64_t idle = 0; handled < end;) {
        int size = transport.receive(buffer, sizeof buffer);
        if (size < 0)
            return "receive failed at message " + std::to_string(handled);
        if (size == 0) {
            // Messages do not reset idle, so the link is checked at the 1024th, 2048th and so on
            // empty poll of the whole call.
            if ((++idle & 1023) == 0 && link.stop_requested()) {
                stopped = true;
                return "";
            }
            if (!bound.poll())
                return bound.reason();
            continue;
        }
        if (!message_is(buffer, size, handled))
            return wrong(handled);
        if (echo) {
            std::string error = send_message(transport, handled, params);
            if (!error.empty())
                return error;
        }
        // Counted only after the echo went out, so on an error handled still names the message
        // that failed.
        handled++;
        bound.progress();
    }
    // A lost last echo may need this end to keep polling before it is resent; without echo nothing
    // was sent.
    return echo ? drain_window(transport, params) : "";
}
