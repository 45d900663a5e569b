// The reliable connection layer: its table, opening and closing, and the
// connect handshake (connect request and accept reply, see internal/reliable.h).
#include "net/internal/core.h"
#include "net/internal/reliable.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint8_t CONNECT_TAG[8] = {'c', 'o', 'n', 'n', 'e', 'c', 't', 0};
constexpr int REQUEST_SIZE = 12;
constexpr int REPLY_SIZE = 8;

std::atomic<uint32_t> next_connect_id{0};

uint32_t valid_size(int32_t size) {
    return size > 0 && (size & (size - 1)) == 0 ? static_cast<uint32_t>(size) : 16u;
}

// A ReliableConn with empty queues of the driver's sizes, or null.
ReliableConn* new_reliable_conn(const NetDriver* driver, int* failure) {
    auto* rc = new (std::nothrow) ReliableConn{};
    if (!rc) {
        *failure = RELIABLE_OPEN_NO_RECORD;
        return nullptr;
    }
    const ConnSettings* s = reliable_settings_of(driver);
    rc->out_size = valid_size(s->outqueue_size);
    rc->in_size = valid_size(s->inqueue_size);
    rc->recv_queue = static_cast<RecvSlot*>(calloc(rc->in_size, sizeof(RecvSlot)));
    rc->send_queue = static_cast<SendSlot*>(calloc(rc->out_size, sizeof(SendSlot)));
    if (!rc->recv_queue || !rc->send_queue) {
        free(rc->recv_queue);
        free(rc->send_queue);
        delete rc;
        *failure = RELIABLE_OPEN_NO_QUEUES;
        return nullptr;
    }
    rc->send_base = rc->send_next = rc->recv_next = 1;
    rc->last_heard = netlib_clock();
    return rc;
}

// Frees the queues and the record; the channel is the caller's business.
void free_reliable_conn(ReliableConn* rc) {
    for (uint32_t i = 0; i < rc->in_size; i++)
        free(rc->recv_queue[i].data);
    for (uint32_t i = 0; i < rc->out_size; i++)
        free(rc->send_queue[i].packet);
    free(rc->recv_queue);
    free(rc->send_queue);
    delete rc;
}

int reliable_open_conn(NetConn* conn, const char* binding) {
    conn->peer_address[0] = '\0';
    int failure = NET_OK;
    ReliableConn* rc = new_reliable_conn(conn->driver, &failure);
    if (!rc)
        return failure;
    rc->channel = channel_open(conn->driver_id, binding);
    if (!rc->channel) {
        free_reliable_conn(rc);
        return RELIABLE_OPEN_NO_CHANNEL;
    }
    conn->driver_data = rc;
    return NET_OK;
}

void free_entry(PendingConnect* entry) {
    free(entry->address);
    delete entry;
}

// Runs under the connection-list lock (conn_close holds it), like every
// walk of a pending list: a listener's entries go with it, and their
// connections forget them; an accepted connection takes its own entry out
// of its listener's list, which so holds only open connections.
int reliable_close_conn(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return NET_OK;
    channel_close(rc->channel);
    for (PendingConnect* entry = rc->pending; entry;) {
        PendingConnect* next = entry->next;
        if (entry->owner)
            entry->owner->accepted_from = nullptr;
        free_entry(entry);
        entry = next;
    }
    if (PendingConnect* entry = rc->accepted_from) {
        entry->prev->next = entry->next;
        if (entry->next)
            entry->next->prev = entry->prev;
        free_entry(entry);
    }
    free_reliable_conn(rc);
    conn->driver_data = nullptr;
    return NET_OK;
}

int reliable_listen(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return RELIABLE_LISTEN_NO_MEMORY;
    if (!rc->pending && !(rc->pending = new (std::nothrow) PendingConnect{}))
        return RELIABLE_LISTEN_NO_MEMORY;
    // Each accepted connection replies from the address its request came to.
    if (rc->channel->driver->note_arrivals)
        rc->channel->driver->note_arrivals(rc->channel);
    return NET_OK;
}

char* copy_text(const char* text) {
    const size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(n));
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

uint32_t request_id(const uint8_t* request) {
    return static_cast<uint32_t>(request[8]) << 24 | static_cast<uint32_t>(request[9]) << 16 |
           static_cast<uint32_t>(request[10]) << 8 | request[11];
}

constexpr uint8_t ACCEPT_REPLY[REPLY_SIZE] = {};

// Answers one connect request. A request whose id and address match an
// accepted connection that has not yet heard from its peer is a repeat (its
// reply was lost): the reply goes out again from that connection's channel,
// which already targets the requester, and nothing of the connection is
// written, since its owner may be using it on another thread. Once the
// connection has heard its peer, the same request comes from a restarted
// client (or a late copy of the first) and makes a new connection; the old
// one stays open for its owner to close. RELIABLE_ACCEPTED when the fresh
// record took a new connection.
// The accepted connection's channel: bound to the local address the request
// arrived at when the driver tells it, so that the replies come from the
// address the requester sent to, else to any address.
NetChannel* reply_channel(const NetConn* listener, const char* arrived_at, const char* sender) {
    NetChannel* chan = arrived_at[0] != '\0' ? channel_open_at(listener->driver_id, arrived_at, sender) : nullptr;
    return chan ? chan : channel_open(listener->driver_id, nullptr);
}

// True when the listener's open connections from the sender's host have
// reached the settings' host_limit. Only drivers that tell hosts apart
// count; under the connection-list lock.
bool host_full(const NetConn* listener, const ReliableConn* lrc, const char* sender) {
    const int limit = reliable_settings_of(listener->driver)->host_limit;
    int (*same_host)(const char*, const char*) = listener->driver->same_host;
    if (limit <= 0 || !same_host)
        return false;
    int count = 0;
    for (const PendingConnect* e = lrc->pending->next; e; e = e->next)
        if (e->owner && same_host(sender, e->address) != 0 && ++count >= limit)
            return true;
    return false;
}

int answer_request(NetConn* listener, ReliableConn* lrc, NetConn* fresh, const char* sender, const char* arrived_at,
                   uint32_t id) {
    conn_list_lock();
    PendingConnect* last = lrc->pending;
    for (PendingConnect* e = lrc->pending->next; e; e = e->next) {
        if (e->connect_id == id && strcmp(e->address, sender) == 0 && e->owner &&
            !e->owner->heard_from_peer.load(std::memory_order_relaxed)) {
            channel_send(e->channel, ACCEPT_REPLY, sizeof ACCEPT_REPLY);
            conn_list_unlock();
            return RELIABLE_NOT_ACCEPTED;
        }
        last = e;
    }
    // A host with its share of connections gets nothing, not even a reply,
    // so that a flood of fresh connect ids neither uses up descriptors nor
    // makes this side send to whomever the requests name.
    if (host_full(listener, lrc, sender)) {
        conn_list_unlock();
        return RELIABLE_NOT_ACCEPTED;
    }
    int failure = NET_OK;
    ReliableConn* rc = new_reliable_conn(fresh->driver, &failure);
    char* address = rc ? copy_text(sender) : nullptr;
    auto* entry = address ? new (std::nothrow) PendingConnect{nullptr, nullptr, address, id, rc, last} : nullptr;
    NetChannel* chan = entry ? reply_channel(listener, arrived_at, sender) : nullptr;
    if (!chan) {
        delete entry;
        free(address);
        conn_list_unlock();
        if (rc)
            free_reliable_conn(rc);
        return RELIABLE_NOT_ACCEPTED;
    }
    last->next = entry;
    entry->channel = chan;
    rc->accepted_from = entry;
    rc->channel = chan;
    channel_set_target(chan, sender);
    channel_send(chan, ACCEPT_REPLY, sizeof ACCEPT_REPLY);
    conn_list_unlock();
    netlib_copy_address(fresh->peer_address, sender);
    fresh->driver_data = rc;
    return RELIABLE_ACCEPTED;
}

// One read of a handshake packet with its sender's text: the packet's size;
// 0 when nothing waits; -1 when the driver refused a packet too long for
// the buffer (no peer of this layer sends one), after which more may wait.
// `arrived_at`, when given, gets the local address the packet was sent to,
// or "" where the driver cannot tell.
int handshake_read(NetChannel* chan, uint8_t* buffer, int size, char* sender, char* arrived_at = nullptr) {
    sender[0] = '\0';
    int n;
    if (arrived_at) {
        arrived_at[0] = '\0';
        n = chan->driver->receive_at ? chan->driver->receive_at(chan, buffer, size, sender, arrived_at)
                                     : channel_receive(chan, buffer, size, sender);
        arrived_at[NET_ADDRESS_SIZE - 1] = '\0';
    } else {
        n = channel_receive(chan, buffer, size, sender);
    }
    sender[NET_ADDRESS_SIZE - 1] = '\0';
    if (n > 0)
        return n;
    return channel_pending(chan) != 0 ? -1 : 0;
}

// Reads the packets waiting on the listener's channel, a bounded number per
// call, and answers connect requests until one makes a new connection;
// anything else is dropped.
int reliable_accept_peer(NetConn* listener, NetConn* fresh) {
    ReliableConn* lrc = reliable_of(listener);
    if (!lrc || !lrc->pending)
        return RELIABLE_NOT_ACCEPTED;
    if (lrc->quiet) {  // conn_poll found nothing waiting
        lrc->quiet = false;
        return RELIABLE_NOT_ACCEPTED;
    }
    for (int k = 0; k < RELIABLE_HANDSHAKE_READS; k++) {
        uint8_t request[REQUEST_SIZE + 4];  // larger than a request, so longer packets show
        char sender[NET_ADDRESS_SIZE];
        char arrived_at[NET_ADDRESS_SIZE];
        const int n = handshake_read(lrc->channel, request, sizeof request, sender, arrived_at);
        if (n == 0)
            return RELIABLE_NOT_ACCEPTED;
        if (n != REQUEST_SIZE || memcmp(request, CONNECT_TAG, sizeof CONNECT_TAG) != 0)
            continue;
        if (answer_request(listener, lrc, fresh, sender, arrived_at, request_id(request)) == RELIABLE_ACCEPTED)
            return RELIABLE_ACCEPTED;
    }
    return RELIABLE_NOT_ACCEPTED;
}

int reliable_connect(NetConn* conn, const char* address) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return RELIABLE_CONNECT_BAD_ADDRESS;
    const uint32_t id = next_connect_id.fetch_add(1);
    memcpy(rc->request, CONNECT_TAG, sizeof CONNECT_TAG);
    rc->request[8] = static_cast<uint8_t>(id >> 24);
    rc->request[9] = static_cast<uint8_t>(id >> 16);
    rc->request[10] = static_cast<uint8_t>(id >> 8);
    rc->request[11] = static_cast<uint8_t>(id);
    if (channel_set_target(rc->channel, address) != NET_OK)
        return RELIABLE_CONNECT_BAD_ADDRESS;
    if (channel_send(rc->channel, rc->request, REQUEST_SIZE) != NET_OK)
        return RELIABLE_CONNECT_SEND_FAILED;
    return NET_OK;
}

// A reply counts only from the host the request went to, where the driver
// can tell hosts apart; the addresses of a driver without same_host all lie
// on this machine.
bool from_target_host(const NetChannel* chan, const char* sender) {
    return !chan->driver->same_host || chan->driver->same_host(sender, chan->target_address) != 0;
}

// Connects on an accept reply from `sender`: the channel targets it.
bool take_reply(NetConn* conn, ReliableConn* rc, const char* sender) {
    if (channel_set_target(rc->channel, sender) != NET_OK)
        return false;
    netlib_copy_address(conn->peer_address, sender);
    rc->last_heard = netlib_clock();
    return true;
}

// Reads the packets waiting, a bounded number: an accept reply from the
// host the request went to connects at once (the channel then targets its
// sender). The first reply from another host is kept: a server whose
// replies leave from another of its addresses answers so, but so may
// anyone who saw the request. It is taken at the first poll at least
// CONNECT_REPLY_GRACE_MS after it came at which the asked host has still
// not replied. While not connected, the request goes out again.
int reliable_check_connect(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return CONNECT_TRYING;
    for (int k = 0; k < RELIABLE_HANDSHAKE_READS; k++) {
        uint8_t reply[REPLY_SIZE + 4];  // larger than a reply, so longer packets show
        char sender[NET_ADDRESS_SIZE];
        const int n = handshake_read(rc->channel, reply, sizeof reply, sender);
        if (n == 0)
            break;
        if (n != REPLY_SIZE || memcmp(reply, ACCEPT_REPLY, REPLY_SIZE) != 0 || sender[0] == '\0')
            continue;
        if (from_target_host(rc->channel, sender)) {
            if (take_reply(conn, rc, sender)) {
                rc->reply_held = false;
                return CONNECT_DONE;
            }
        } else if (!rc->reply_held) {
            rc->reply_held = true;
            rc->reply_held_at = netlib_clock();
            netlib_copy_address(rc->held_sender, sender);
        }
    }
    if (rc->reply_held &&
        static_cast<uint32_t>(netlib_clock()) - static_cast<uint32_t>(rc->reply_held_at) >=
            static_cast<uint32_t>(CONNECT_REPLY_GRACE_MS)) {
        rc->reply_held = false;
        if (take_reply(conn, rc, rc->held_sender)) {
            rc->reply_from_other_host = true;
            return CONNECT_DONE;
        }
    }
    channel_send(rc->channel, rc->request, REQUEST_SIZE);
    return CONNECT_TRYING;
}

}  // namespace

NetDriver reliable_driver = {
    .name = "Wrapper driver",
    .description = nullptr,
    .driver_class = DRIVER_CLASS_NONE,
    .detect = nullptr,
    .start = nullptr,
    .stop = nullptr,
    .open_channel = nullptr,
    .close_channel = nullptr,
    .set_target = nullptr,
    .send = nullptr,
    .receive = nullptr,
    .pending = nullptr,
    .open_conn = reliable_open_conn,
    .close_conn = reliable_close_conn,
    .listen = reliable_listen,
    .accept_peer = reliable_accept_peer,
    .connect = reliable_connect,
    .check_connect = reliable_check_connect,
    .send_reliable = reliable_send,
    .receive_reliable = reliable_receive,
    .pending_reliable = reliable_pending,
    .discard_reliable = reliable_discard,
    .reliable_counts = reliable_counts,
    .read_settings = nullptr,
    .read_conn_settings = reliable_read_conn_settings,
    .conn_settings = nullptr,
    .reliable_stats = reliable_stats,
    .same_host = nullptr,
    .wait_channels = nullptr,
    .poll_reliable = reliable_poll,
    .receive_at = nullptr,
    .note_arrivals = nullptr,
    .open_channel_at = nullptr,
};
