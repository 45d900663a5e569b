// Modes (c) and (c'): ENet's reliable packets as the comparison peer, one
// host in each process, a flush after every send so that each message leaves
// in its own datagram.
#include <enet/enet.h>

#include <cstring>

#include "bench/net/bench_mode.h"
#include "bench/net/exchange_loops.h"
#include "bench/net/mode_runner.h"
#include "bench/net/peer_process.h"
#include "bench/net/wait_bound.h"

namespace {

constexpr size_t ENET_WINDOW = 16;  // held to the library's default window, as the raw floor is

// One ENet host with at most one peer; the host goes when the record does.
class EnetSide {
public:
    EnetSide() : started_(enet_initialize() == 0) {}
    EnetSide(const EnetSide&) = delete;
    EnetSide& operator=(const EnetSide&) = delete;
    ~EnetSide() {
        if (host_ != nullptr)
            enet_host_destroy(host_);
        if (started_)
            enet_deinitialize();
    }

    // Listening side: a host on 127.0.0.1 and a port the system picks; 0 on failure.
    uint16_t listen() {
        ENetAddress address{};
        if (!started_ || enet_address_set_host_ip(&address, "127.0.0.1") != 0)
            return 0;
        address.port = 0;
        host_ = enet_host_create(&address, 1, 1, 0, 0);
        return host_ != nullptr ? host_->address.port : 0;
    }

    bool connect(uint16_t port) {
        ENetAddress address{};
        if (!started_ || enet_address_set_host_ip(&address, "127.0.0.1") != 0)
            return false;
        address.port = port;
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        if (host_ == nullptr)
            return false;
        return enet_host_connect(host_, &address, 1, 0) != nullptr;
    }

    // Polls until the connection stands, on either side.
    bool await_peer(const BenchParams& params) {
        WaitBound bound(params, "waiting for the ENet connection");
        ENetEvent event;
        while (bound.poll()) {
            int result = enet_host_service(host_, &event, 0);
            if (result < 0)
                return false;
            if (result > 0 && event.type == ENET_EVENT_TYPE_CONNECT) {
                peer_ = event.peer;
                return true;
            }
        }
        return false;
    }

    bool send(const uint8_t* message, int size) {
        if (in_flight() >= ENET_WINDOW)
            return false;
        ENetPacket* packet = enet_packet_create(message, size, ENET_PACKET_FLAG_RELIABLE);
        if (packet == nullptr)
            return false;
        if (enet_peer_send(peer_, 0, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        enet_host_flush(host_);
        return true;
    }

    int receive(uint8_t* buffer, int capacity) {
        ENetEvent event;
        int result = enet_host_service(host_, &event, 0);
        if (result <= 0)
            return result;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            return -1;
        if (event.type != ENET_EVENT_TYPE_RECEIVE)
            return 0;
        int size = static_cast<int>(event.packet->dataLength);
        if (size > capacity)
            size = -1;
        else
            std::memcpy(buffer, event.packet->data, size);
        enet_packet_destroy(event.packet);
        return size;
    }

    // One service call (it takes in acknowledgements; no message ever flows
    // back to a side that asks this), then what is still in flight.
    int unacked() {
        uint8_t unused[EXCHANGE_BUFFER];
        receive(unused, sizeof unused);
        return static_cast<int>(in_flight());
    }

private:
    // Reliable messages queued or sent and not yet acknowledged.
    size_t in_flight() { return enet_list_size(&peer_->outgoingCommands) + enet_list_size(&peer_->sentReliableCommands); }

    bool started_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

PeerReport enet_peer(PeerLink& link, const BenchParams& params, Exchange exchange) {
    EnetSide side;
    uint16_t port = side.listen();
    link.send_word(port);
    if (port == 0)
        return peer_failure(0, "could not open an ENet host on 127.0.0.1");
    if (!side.await_peer(params))
        return peer_failure(0, "no ENet connection came in");
    return answer(side, link, params, exchange);
}

ModeResult run_enet(const BenchParams& params, Exchange exchange) {
    return run_mode(
        params, [&](PeerLink& link) { return enet_peer(link, params, exchange); },
        [&](PeerProcess&, uint16_t port) {
            EnetSide side;
            if (!side.connect(port) || !side.await_peer(params))
                return TimedRun{0, "could not connect to the ENet peer"};
            return measure(side, params, exchange);
        });
}

}  // namespace

ModeResult enet_round_trips(const BenchParams& params) { return run_enet(params, Exchange::ROUND_TRIPS); }

ModeResult enet_stream(const BenchParams& params) { return run_enet(params, Exchange::STREAM); }
