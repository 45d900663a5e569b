// Test support: a plain local host channel that plays the other end of a
// reliable connection by hand, with builders for the layer's packets.
#pragma once

#include "net/netlib.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes data_packet(uint32_t seq, const std::string& message);
Bytes ack_packet(uint32_t seq);
Bytes connect_request(uint32_t id);

struct Packet {
    Bytes bytes;
    std::string sender;
};

class RawPeer {
public:
    explicit RawPeer(int driver_id = DRIVER_ID_LOCAL_HOST, const char* binding = nullptr);
    ~RawPeer();
    NetChannel* chan;
    std::string address() const { return chan->local_address; }
    void target(const std::string& address) { channel_set_target(chan, address.c_str()); }
    void send(const Bytes& packet) { channel_send(chan, packet.data(), static_cast<int>(packet.size())); }
    std::vector<Packet> take_all();  // every packet waiting, oldest first
};

// Opens a connection on the local host driver and completes its handshake
// with the raw peer by hand; the connection then targets the peer.
NetConn* connect_to(RawPeer& peer);

// The sequence numbers of the data packets and acknowledgements among packets.
std::vector<uint32_t> data_seqs(const std::vector<Packet>& packets);
std::vector<uint32_t> ack_seqs(const std::vector<Packet>& packets);
