// The raw-UDP floor's socket, window and acknowledgements.
#include "bench/net/raw_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// Carries messages over UDP with numbering, a window and acknowledgements. send numbers a message
// and keeps its state in a slot; receive and unacked each take in at most one datagram through
// take_in, which passes acknowledgements to take_ack and messages to take_data. The send window
// therefore opens only when one of those two is called. Numbers start at 1, which leaves 0 in the
// first four bytes to mark an acknowledgement. Number n uses slot n % 16 on both sides.
void put_le32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; i++)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_le32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

RawLink::~RawLink() {
    if (fd_ >= 0)
        close(fd_);
}

std::unique_ptr<BenchTransport> make_raw_transport() { return std::make_unique<RawLink>(); }

uint16_t RawLink::open_local() {
    fd_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd_ < 0)
        return 0;
    if (fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK) != 0)
        return 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = 0;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return 0;
    socklen_t length = sizeof local;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool RawLink::set_peer(uint16_t port) {
    peer_.sin_family = AF_INET;
    peer_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    peer_.sin_port = htons(port);
    return fd_ >= 0 && port != 0;
}

bool RawLink::send(const uint8_t* message, int size) {
    // With send_base_ 1 and send_next_ 17, 16 messages are out and the send is refused: number 17
    // would overwrite slot 1, still held by number 1.
    if (size < 1 || size > RAW_MAX_MESSAGE || send_next_ - send_base_ >= RAW_WINDOW)
        return false;
    SendSlot& slot = send_slots_[send_next_ % RAW_WINDOW];
    slot.seq = send_next_;
    slot.acked = false;
    slot.length = size;
    put_le32(slot.packet, send_next_);
    std::memcpy(slot.packet + 4, message, size);
    ssize_t sent = sendto(fd_, slot.packet, size + 4, 0, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_);
    if (sent != size + 4)
        return false;  // nothing resends, so a message counts as sent only once it left
    send_next_++;
    return true;
}

int RawLink::receive(uint8_t* buffer, int capacity) {
    int delivered = take_in(buffer, capacity);
    return delivered != 0 ? delivered : hand_out(buffer, capacity);
}

int RawLink::unacked() {
    uint8_t none[1];
    // With capacity 0 no message fits, so one that arrives here is stored in its slot for a later
    // receive instead of being lost.
    take_in(none, 0);
    return static_cast<int>(send_next_ - send_base_);
}

bool RawLink::from_peer(const sockaddr_in& sender) const {
    return sender.sin_port == peer_.sin_port && sender.sin_addr.s_addr == peer_.sin_addr.s_addr;
}

// Takes in one datagram, if one waits; gives the size of a message delivered
// straight into buffer (the in-order case), else 0.
int RawLink::take_in(uint8_t* buffer, int capacity) {
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    ssize_t n = recvfrom(fd_, datagram_, sizeof datagram_, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    // Under 5 bytes covers both an empty socket (-1) and a number with no message after it. A
    // stored length is thus at least 1, and 0 can mark a free slot.
    if (n < 5 || !from_peer(sender))
        return 0;
    uint32_t seq = get_le32(datagram_);
    if (seq == 0) {
        if (n == 8)
            take_ack(get_le32(datagram_ + 4));
        return 0;
    }
    return take_data(seq, static_cast<int>(n), buffer, capacity);
}

// Marks the message acknowledged and releases every acknowledged message from
// the window's start on.
void RawLink::take_ack(uint32_t seq) {
    if (seq < send_base_ || seq >= send_next_)
        return;
    SendSlot& slot = send_slots_[seq % RAW_WINDOW];
    if (slot.seq != seq)
        return;
    slot.acked = true;
    // With 3, 4 and 5 out, an acknowledgement of 4 only marks its slot; that of 3 then moves
    // send_base_ to 5.
    while (send_base_ != send_next_ && send_slots_[send_base_ % RAW_WINDOW].acked) {
        send_slots_[send_base_ % RAW_WINDOW].acked = false;
        send_base_++;
    }
}

int RawLink::take_data(uint32_t seq, int size, uint8_t* buffer, int capacity) {
    if (seq >= recv_next_ + RAW_WINDOW)
        return 0;  // too far ahead: not acknowledged, it would come again
    uint8_t ack[8];
    put_le32(ack, 0);
    std::memcpy(ack + 4, datagram_, 4);
    // Sent before the check for repeats, so a repeat is acknowledged too.
    sendto(fd_, ack, sizeof ack, 0, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_);
    int length = size - 4;
    RecvSlot& slot = recv_slots_[seq % RAW_WINDOW];
    if (seq < recv_next_ || slot.length != 0)
        return 0;  // a repeat
    // With recv_next_ 5, number 6 waits in slot 6; number 5 is then delivered without touching a
    // slot, and the next receive can hand out 6.
    if (seq == recv_next_ && length <= capacity) {
        std::memcpy(buffer, datagram_ + 4, length);
        recv_next_++;
        return length;
    }
    std::memcpy(slot.data, datagram_ + 4, length);
    slot.length = length;
    return 0;
}

int RawLink::hand_out(uint8_t* buffer, int capacity) {
    RecvSlot& slot = recv_slots_[recv_next_ % RAW_WINDOW];
    // A message larger than capacity stays in its slot, and holds back those after it, until a
    // call brings enough room.
    if (slot.length == 0 || slot.length > capacity)
        return 0;
    int length = slot.length;
    std::memcpy(buffer, slot.data, length);
    slot.length = 0;
    recv_next_++;
    return length;
}
