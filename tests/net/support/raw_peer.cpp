// Test support: the raw peer and the packet builders.
#include "tests/net/support/raw_peer.h"

#include <gtest/gtest.h>

namespace {

// Builds the reliable layer's packets byte by byte and sorts received ones by their first word, a
// little-endian sequence number that is 0 in an acknowledgement. RawPeer sends and collects such
// packets over a bare channel, and connect_to uses it to answer a real connection's request.
void put_le32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The top byte is widened to unsigned first, as shifting it as an int could reach the sign bit.
uint32_t get_le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

Bytes data_packet(uint32_t seq, const std::string& message) {
    Bytes out;
    put_le32(out, seq);
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

// Four zero bytes, then the number: acknowledging 5 gives 0 0 0 0 5 0 0 0.
Bytes ack_packet(uint32_t seq) {
    Bytes out(4, 0);
    put_le32(out, seq);
    return out;
}

Bytes connect_request(uint32_t id) {
    Bytes out = {'c', 'o', 'n', 'n', 'e', 'c', 't', 0};
    // Unlike the sequence numbers, the id goes out high byte first: id 1 ends the 12-byte packet
    // with 0 0 0 1.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(id >> shift));
    return out;
}

RawPeer::RawPeer(int driver_id, const char* binding) : chan(channel_open(driver_id, binding)) {
    EXPECT_NE(chan, nullptr);
}

RawPeer::~RawPeer() { channel_close(chan); }

std::vector<Packet> RawPeer::take_all() {
    std::vector<Packet> packets;
    uint8_t buffer[16384];
    char sender[NET_ADDRESS_SIZE];
    // The bound ends the loop even if a sender keeps the channel filled.
    for (int guard = 0; guard < 10000; guard++) {
        const int n = channel_receive(chan, buffer, sizeof buffer, sender);
        if (n <= 0)
            break;
        packets.push_back({Bytes(buffer, buffer + n), sender});
    }
    return packets;
}

NetConn* connect_to(RawPeer& peer) {
    NetConn* conn = conn_open(DRIVER_ID_LOCAL_HOST, nullptr);
    EXPECT_NE(conn, nullptr);
    if (!conn)
        return nullptr;
    EXPECT_EQ(conn_connect(conn, peer.address().c_str()), 0);
    std::vector<Packet> request = peer.take_all();
    EXPECT_EQ(request.size(), 1u);
    if (request.empty())
        return conn;
    // The peer learns the connection's address only from the request it received, so the request
    // must be read before the reply of eight zero bytes can be sent.
    peer.target(request[0].sender);
    peer.send(Bytes(8, 0));
    EXPECT_EQ(conn_check_connect(conn), 1);
    return conn;
}

std::vector<uint32_t> data_seqs(const std::vector<Packet>& packets) {
    std::vector<uint32_t> seqs;
    for (const Packet& p : packets) {
        // A data packet without a message is just 4 bytes long and is not listed.
        if (p.bytes.size() > 4 && get_le32(p.bytes.data()) != 0)
            seqs.push_back(get_le32(p.bytes.data()));
    }
    return seqs;
}

std::vector<uint32_t> ack_seqs(const std::vector<Packet>& packets) {
    std::vector<uint32_t> seqs;
    for (const Packet& p : packets) {
        if (p.bytes.size() == 8 && get_le32(p.bytes.data()) == 0)
            seqs.push_back(get_le32(p.bytes.data() + 4));
    }
    return seqs;
}
