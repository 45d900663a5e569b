// The reliable connection layer: its table, opening and closing, and the
// connect handshake (connect request and accept reply, see reliable.h).
#include "net/core.h"
#include "net/reliable.h"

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
        *failure = 1;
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
        *failure = 2;
        return nullptr;
    }
    rc->send_base = rc->send_next = rc->recv_next = 1;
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

ReliableConn* reliable_of(NetConn* conn) { return conn ? static_cast<ReliableConn*>(conn->driver_data) : nullptr; }

int reliable_open_conn(NetConn* conn, const char* binding) {
    conn->peer_address[0] = '\0';
    int failure = 0;
    ReliableConn* rc = new_reliable_conn(conn->driver, &failure);
    if (!rc)
        return failure;
    rc->channel = channel_open(conn->driver_id, binding);
    if (!rc->channel) {
        free_reliable_conn(rc);
        return 3;
    }
    conn->driver_data = rc;
    return 0;
}

int reliable_close_conn(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return 0;
    channel_close(rc->channel);
    // The pending entries' channels belong to the accepted connections, which
    // forget their entry here; an accepted connection that closes clears its
    // entry, so a later repeat of its request never finds the closed channel.
    for (PendingConnect* entry = rc->pending; entry;) {
        PendingConnect* next = entry->next;
        if (entry->owner)
            entry->owner->accepted_from = nullptr;
        free(entry->address);
        delete entry;
        entry = next;
    }
    if (rc->accepted_from) {
        rc->accepted_from->channel = nullptr;
        rc->accepted_from->owner = nullptr;
    }
    free_reliable_conn(rc);
    conn->driver_data = nullptr;
    return 0;
}

int reliable_listen(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return 1;
    if (!rc->pending && !(rc->pending = new (std::nothrow) PendingConnect{}))
        return 1;
    return 0;
}

char* copy_text(const char* text) {
    const size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(n));
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

// Takes one waiting connect request. The pending list is walked and changed
// under the connection-list lock, which also guards entries against accepted
// connections closing on other threads.
int reliable_accept_peer(NetConn* listener, NetConn* fresh) {
    ReliableConn* lrc = reliable_of(listener);
    if (!lrc || !lrc->pending)
        return 0;
    uint8_t request[REQUEST_SIZE + 4];  // larger than a request, so longer packets show
    char sender[NET_ADDRESS_SIZE] = "";
    const int n = channel_receive(lrc->channel, request, sizeof request, sender);
    if (n != REQUEST_SIZE || memcmp(request, CONNECT_TAG, sizeof CONNECT_TAG) != 0)
        return 0;
    sender[NET_ADDRESS_SIZE - 1] = '\0';
    const uint32_t id = static_cast<uint32_t>(request[8]) << 24 | static_cast<uint32_t>(request[9]) << 16 |
                        static_cast<uint32_t>(request[10]) << 8 | request[11];
    static constexpr uint8_t reply[REPLY_SIZE] = {};

    conn_list_lock();
    PendingConnect* last = lrc->pending;
    PendingConnect* entry = nullptr;
    for (PendingConnect* e = lrc->pending->next; e && !entry; e = e->next) {
        if (e->connect_id == id && strcmp(e->address, sender) == 0)
            entry = e;
        last = e;
    }
    if (entry && entry->channel) {
        // A repeat: answer again from the same channel, make no second connection.
        channel_set_target(entry->channel, sender);
        channel_send(entry->channel, reply, sizeof reply);
        conn_list_unlock();
        return 0;
    }
    int failure = 0;
    ReliableConn* rc = new_reliable_conn(fresh->driver, &failure);
    if (!rc) {
        conn_list_unlock();
        return 0;
    }
    const bool new_entry = !entry;
    if (new_entry) {
        entry = new (std::nothrow) PendingConnect{nullptr, nullptr, copy_text(sender), id, nullptr};
        if (entry && !entry->address) {
            delete entry;
            entry = nullptr;
        }
    }
    NetChannel* chan = entry ? channel_open(listener->driver_id, nullptr) : nullptr;
    if (!chan) {
        if (entry && new_entry) {
            free(entry->address);
            delete entry;
        }
        conn_list_unlock();
        free_reliable_conn(rc);
        return 0;
    }
    if (new_entry)
        last->next = entry;
    entry->channel = chan;
    entry->owner = rc;
    rc->accepted_from = entry;
    rc->channel = chan;
    channel_set_target(chan, sender);
    channel_send(chan, reply, sizeof reply);
    conn_list_unlock();
    netlib_copy_address(fresh->peer_address, sender);
    fresh->driver_data = rc;
    return 1;
}

int reliable_connect(NetConn* conn, const char* address) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return 1;
    const uint32_t id = next_connect_id.fetch_add(1);
    memcpy(rc->request, CONNECT_TAG, sizeof CONNECT_TAG);
    rc->request[8] = static_cast<uint8_t>(id >> 24);
    rc->request[9] = static_cast<uint8_t>(id >> 16);
    rc->request[10] = static_cast<uint8_t>(id >> 8);
    rc->request[11] = static_cast<uint8_t>(id);
    if (channel_set_target(rc->channel, address) != 0)
        return 1;
    if (channel_send(rc->channel, rc->request, REQUEST_SIZE) != 0)
        return 2;
    return 0;
}

// Reads one packet: an accept reply connects (the channel then targets its
// sender); anything else, or nothing, sends the request again.
int reliable_check_connect(NetConn* conn) {
    ReliableConn* rc = reliable_of(conn);
    if (!rc)
        return 0;
    uint8_t reply[REPLY_SIZE + 4];  // larger than a reply, so longer packets show
    char sender[NET_ADDRESS_SIZE] = "";
    const int n = channel_receive(rc->channel, reply, sizeof reply, sender);
    sender[NET_ADDRESS_SIZE - 1] = '\0';
    static constexpr uint8_t zeros[REPLY_SIZE] = {};
    if (n == REPLY_SIZE && memcmp(reply, zeros, REPLY_SIZE) == 0 && sender[0] != '\0' &&
        channel_set_target(rc->channel, sender) == 0) {
        netlib_copy_address(conn->peer_address, sender);
        return 1;
    }
    channel_send(rc->channel, rc->request, REQUEST_SIZE);
    return 0;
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
};
