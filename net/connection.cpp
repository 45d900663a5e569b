// Connections: the list of open connections with its lock, the statuses and
// their transitions, and the operations that pass work on to the driver.
#include "net/core.h"

#include <new>

namespace {

struct ConnEntry {
    ConnEntry* next;
    NetConn* conn;
};

ConnEntry conn_head{nullptr, nullptr};
void* conn_lock = nullptr;

NetConn* new_idle_record() {
    auto* conn = new (std::nothrow) NetConn{};
    if (conn)
        conn->status = CONN_IDLE;
    return conn;
}

}  // namespace

int conn_list_create() {
    conn_head.next = nullptr;
    netlib_mutex_create(&conn_lock);
    return conn_lock ? 0 : 1;
}

void conn_close_all() {
    if (!conn_lock)
        return;
    while (conn_head.next)
        conn_close(conn_head.next->conn);
    netlib_mutex_destroy(conn_lock);
    conn_lock = nullptr;
}

void conn_list_lock() { netlib_mutex_lock(conn_lock); }
void conn_list_unlock() { netlib_mutex_unlock(conn_lock); }

NetConn* conn_open(int driver_id, const char* binding) {
    if (!conn_lock)
        return nullptr;
    netlib_mutex_lock(conn_lock);
    auto* entry = new (std::nothrow) ConnEntry{nullptr, nullptr};
    NetConn* conn = new_idle_record();
    if (!entry || !conn) {
        delete entry;
        delete conn;
        netlib_mutex_unlock(conn_lock);
        return nullptr;
    }
    entry->conn = conn;
    entry->next = conn_head.next;
    conn_head.next = entry;
    conn->driver_id = driver_id;
    conn->driver = driver_lookup(driver_id);
    if (conn->driver && conn->driver->open_conn && conn->driver->open_conn(conn, binding) == 0) {
        netlib_mutex_unlock(conn_lock);
        return conn;
    }
    conn_head.next = entry->next;
    delete entry;
    delete conn;
    netlib_mutex_unlock(conn_lock);
    return nullptr;
}

int conn_close(NetConn* conn) {
    if (!conn || !conn_lock)
        return -1;
    netlib_mutex_lock(conn_lock);
    ConnEntry* before = &conn_head;
    while (before->next && before->next->conn != conn)
        before = before->next;
    ConnEntry* entry = before->next;
    if (!entry) {
        netlib_mutex_unlock(conn_lock);
        return -1;
    }
    if (conn->driver && conn->driver->close_conn)
        conn->driver->close_conn(conn);
    before->next = entry->next;
    delete entry;
    delete conn;
    netlib_mutex_unlock(conn_lock);
    return 0;
}

int conn_listen(NetConn* conn) {
    if (!conn || conn->status != CONN_IDLE || !conn->driver->listen)
        return -1;
    if (conn->driver->listen(conn) != 0)
        return -1;
    conn->status = CONN_LISTENING;
    return 0;
}

NetConn* conn_accept(NetConn* listener) {
    if (!listener || listener->status != CONN_LISTENING || !listener->driver->accept_peer)
        return nullptr;
    NetConn fresh{};
    fresh.driver_id = listener->driver_id;
    fresh.driver = listener->driver;
    fresh.status = CONN_IDLE;
    if (listener->driver->accept_peer(listener, &fresh) == 0)
        return nullptr;
    fresh.status = CONN_CONNECTED;
    netlib_mutex_lock(conn_lock);
    auto* entry = new (std::nothrow) ConnEntry{nullptr, nullptr};
    auto* conn = new (std::nothrow) NetConn{};
    if (!entry || !conn) {
        delete entry;
        delete conn;
        netlib_mutex_unlock(conn_lock);
        if (fresh.driver->close_conn)
            fresh.driver->close_conn(&fresh);
        return nullptr;
    }
    *conn = fresh;
    entry->conn = conn;
    entry->next = conn_head.next;
    conn_head.next = entry;
    netlib_mutex_unlock(conn_lock);
    return conn;
}

int conn_connect(NetConn* conn, const char* address) {
    if (!conn || conn->status != CONN_IDLE || !conn->driver->connect)
        return -1;
    if (conn->driver->connect(conn, address) != 0)
        return -1;
    conn->status = CONN_CONNECTING;
    return 0;
}

int conn_check_connect(NetConn* conn) {
    if (!conn)
        return -1;
    if (conn->status == CONN_CONNECTED)
        return 1;
    if (conn->status != CONN_CONNECTING || !conn->driver->check_connect)
        return -1;
    const int result = conn->driver->check_connect(conn);
    if (result == 0)
        return 0;
    if (result < 0) {
        conn->status = CONN_IDLE;
        return -1;
    }
    conn->status = CONN_CONNECTED;
    return 1;
}

int conn_send(NetConn* conn, const void* bytes, int size) {
    if (!conn || !conn->driver->send_reliable)
        return -1;
    return conn->driver->send_reliable(conn, bytes, size);
}

int conn_receive(NetConn* conn, void* buffer, int capacity) {
    if (!conn || !conn->driver->receive_reliable)
        return -1;
    return conn->driver->receive_reliable(conn, buffer, capacity);
}

int conn_pending(NetConn* conn) {
    if (!conn || !conn->driver->pending_reliable)
        return 0;
    return conn->driver->pending_reliable(conn);
}

int conn_discard(NetConn* conn) {
    if (!conn || !conn->driver->discard_reliable)
        return 0;
    return conn->driver->discard_reliable(conn);
}

int conn_counts(NetConn* conn, int* waiting, int* unacked) {
    if (!conn || !conn->driver->reliable_counts)
        return -1;
    return conn->driver->reliable_counts(conn, waiting, unacked);
}

const char* conn_peer_address(const NetConn* conn) {
    return conn && conn->status == CONN_CONNECTED ? conn->peer_address : nullptr;
}

int conn_driver_id(const NetConn* conn) { return conn ? driver_id_of(conn->driver) : -1; }
