// The raw-UDP floor: one non-blocking socket on 127.0.0.1 carrying the same
// datagrams as the library's reliable layer (a 4-byte little-endian sequence
// number before each message, an 8-byte acknowledgement for each data
// datagram) under the same window rule, and doing nothing else.
#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "bench/net/bench_transport.h"

constexpr int RAW_WINDOW = 16;              // unacknowledged messages at most, as the library's default
constexpr int RAW_MAX_MESSAGE = 2048;

class RawLink : public BenchTransport {
public:
    RawLink() = default;
    RawLink(const RawLink&) = delete;
    RawLink& operator=(const RawLink&) = delete;
    ~RawLink() override;

    // Both ends bind a socket to 127.0.0.1 on a port the system picks and
    // then learn the other's port.
    uint16_t listen() override { return open_local(); }
    bool accept(uint16_t measuring_port, const BenchParams&) override { return set_peer(measuring_port); }
    uint16_t open() override { return open_local(); }
    bool connect(uint16_t peer_port, const BenchParams&) override { return set_peer(peer_port); }

    // Sends one message as a data datagram; false when 16 are unacknowledged.
    bool send(const uint8_t* message, int size) override;
    // One receive poll: takes in at most one datagram (acknowledging data at
    // once) and hands out the next message in order, if it is there.
    int receive(uint8_t* buffer, int capacity) override;
    // One receive poll, then the number of unacknowledged messages.
    int unacked() override;

private:
    uint16_t open_local();
    bool set_peer(uint16_t port);
    struct SendSlot {
        uint32_t seq;
        bool acked;
        int length;
        uint8_t packet[4 + RAW_MAX_MESSAGE];
    };
    struct RecvSlot {
        int length;     // 0: free
        uint8_t data[RAW_MAX_MESSAGE];
    };

    bool from_peer(const sockaddr_in& sender) const;
    int take_in(uint8_t* buffer, int capacity);
    void take_ack(uint32_t seq);
    int take_data(uint32_t seq, int size, uint8_t* buffer, int capacity);
    int hand_out(uint8_t* buffer, int capacity);

    int fd_ = -1;
    sockaddr_in peer_{};
    SendSlot send_slots_[RAW_WINDOW]{};
    uint32_t send_base_ = 1;
    uint32_t send_next_ = 1;
    RecvSlot recv_slots_[RAW_WINDOW]{};
    uint32_t recv_next_ = 1;
    uint8_t datagram_[4 + RAW_MAX_MESSAGE];
};
