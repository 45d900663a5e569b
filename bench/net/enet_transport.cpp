// ENet's reliable packets as the comparison transport, one host in each
// process, a flush after every send so that each message leaves in its own
// datagram, and at most 16 messages unacknowledged like the others.
#include <enet/enet.h>

#include <cstring>

#include "bench/net/bench_transport.h"
#include "bench/net/wait_bound.h"

namespace {

constexpr size_t ENET_WINDOW = 16;
constexpr int ENET_BUFFER = 2048;
constexpr enet_uint32 ENET_TIMEOUT_RESENDS = 1024;
constexpr enet_uint32 ENET_TIMEOUT_MIN_MS = 60000;
constexpr enet_uint32 ENET_TIMEOUT_MAX_MS = 120000;

// One ENet host with at most one peer; the host goes when the record does.
class EnetSide : public BenchTransport {
public:
    EnetSide() : started_(enet_initialize() == 0) {}
    EnetSide(const EnetSide&) = delete;
    EnetSide& operator=(const EnetSide&) = delete;
    ~EnetSide() override {
        if (host_ != nullptr)
            enet_host_destroy(host_);
        if (started_)
            enet_deinitialize();
    }

    // A host on 127.0.0.1 and a port the system picks.
    uint16_t listen() override {
        ENetAddress address{};
        if (!started_ || enet_address_set_host_ip(&address, "127.0.0.1") != 0)
            return 0;
        address.port = 0;
        host_ = enet_host_create(&address, 1, 1, 0, 0);
        return host_ != nullptr ? host_->address.port : 0;
    }

    bool accept(uint16_t, const BenchParams& params) override { return await_peer(params); }

    uint16_t open() override {
        host_ = started_ ? enet_host_create(nullptr, 1, 1, 0, 0) : nullptr;
        return host_ != nullptr ? 1 : 0;
    }

    bool connect(uint16_t peer_port, const BenchParams& params) override {
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, "127.0.0.1") != 0)
            return false;
        address.port = peer_port;
        return enet_host_connect(host_, &address, 1, 0) != nullptr && await_peer(params);
    }

    bool send(const uint8_t* message, int size) override {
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

    int receive(uint8_t* buffer, int capacity) override {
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
    int unacked() override {
        uint8_t unused[ENET_BUFFER];
        receive(unused, sizeof unused);
        return static_cast<int>(in_flight());
    }

private:
    // Polls until the connection stands, on either side.
    bool await_peer(const BenchParams& params) {
        WaitBound bound(params, "waiting for the ENet connection");
        ENetEvent event;
        while (host_ != nullptr && bound.poll()) {
            int result = enet_host_service(host_, &event, 0);
            if (result < 0)
                return false;
            if (result > 0 && event.type == ENET_EVENT_TYPE_CONNECT) {
                peer_ = event.peer;
                // By default ENet drops a peer once a reliable packet's resend
                // wait has grown to 32 times its first and 5 s have passed,
                // which 20 % loss reaches within a few hundred round trips.
                // Measured on the library's terms instead (it keeps a peer
                // that still answers): the bench's own wait bound ends a run
                // that is stuck.
                enet_peer_timeout(peer_, ENET_TIMEOUT_RESENDS, ENET_TIMEOUT_MIN_MS, ENET_TIMEOUT_MAX_MS);
                // The other side's connect event waits for our acknowledgement,
                // and this host is not serviced again until its first segment.
                enet_host_flush(host_);
                return true;
            }
        }
        return false;
    }

    // Reliable messages queued or sent and not yet acknowledged.
    size_t in_flight() { return enet_list_size(&peer_->outgoingCommands) + enet_list_size(&peer_->sentReliableCommands); }

    bool started_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

}  // namespace

std::unique_ptr<BenchTransport> make_enet_transport() { return std::make_unique<EnetSide>(); }
