// Connections: the list of open connections with its lock, the statuses and
// their transitions, and the operations that pass work on to the driver.
#include "net/internal/core.h"

#include "net/internal/record_list.h"

namespace {

// Creates connection records, keeps them in one locked list and forwards operations through the
// function table of each record's driver. conn_open and conn_accept put a record in the list, and
// conn_close takes it out and frees it. A record starts idle, then turns to listening through
// conn_listen, or to connecting through conn_connect and to connected once conn_check_connect sees
// the driver succeed. conn_send and conn_receive need a filled driver slot but do not test the
// status. conn_list_create has to run first, because conn_open and conn_close refuse to work
// without the lock.
RecordList<NetConn> conns;

NetConn* new_idle_record() {
    auto* conn = new (std::nothrow) NetConn{};
    if (conn)
        conn->status = CONN_IDLE;
    return conn;
}

}  // namespace

int conn_list_create() { return conns.create(); }

void conn_close_all() {
    // No lock means no list, so netlib_start may call this even when start-up failed before
    // conn_list_create ran.
    if (!conns.lock)
        return;
    // conn_close takes the lock itself and unlinks the record, so each pass meets a new first
    // record until none is left.
    while (NetConn* conn = conns.first())
        conn_close(conn);
    conns.destroy();
}

void conn_list_lock() { netlib_mutex_lock(conns.lock); }
void conn_list_unlock() { netlib_mutex_unlock(conns.lock); }

// Runs the driver's open_conn with the lock held and the record already in the list. On failure
// the record is unlinked and freed without a call to close_conn, so an open_conn that fails has to
// release what it took. An unknown driver id fails the same way, through a null driver.
NetConn* conn_open(int driver_id, const char* binding) {
    if (!conns.lock)
        return nullptr;
    netlib_mutex_lock(conns.lock);
    NetConn* conn = new_idle_record();
    if (!conn || !conns.push(conn)) {
        delete conn;
        netlib_mutex_unlock(conns.lock);
        return nullptr;
    }
    conn->driver_id = driver_id;
    conn->driver = driver_lookup(driver_id);
    if (conn->driver && conn->driver->open_conn && conn->driver->open_conn(conn, binding) == NET_OK) {
        netlib_mutex_unlock(conns.lock);
        return conn;
    }
    conns.unlink(conn);
    delete conn;
    netlib_mutex_unlock(conns.lock);
    return nullptr;
}

// The driver's close_conn runs while the lock is held.
int conn_close(NetConn* conn) {
    if (!conn || !conns.lock)
        return NET_FAILED;
    netlib_mutex_lock(conns.lock);
    // The result guards both close_conn and the delete: for a pointer that is not in the list
    // neither runs.
    const bool found = conns.unlink(conn);
    if (found && conn->driver && conn->driver->close_conn)
        conn->driver->close_conn(conn);
    netlib_mutex_unlock(conns.lock);
    if (!found)
        return NET_FAILED;
    delete conn;
    return NET_OK;
}

int conn_listen(NetConn* conn) {
    if (!conn || conn->status != CONN_IDLE || !conn->driver->listen)
        return NET_FAILED;
    if (conn->driver->listen(conn) != NET_OK)
        return NET_FAILED;
    // Changed only after the driver agrees, so a failed listen leaves the record idle and open to
    // another try.
    conn->status = CONN_LISTENING;
    return NET_OK;
}

NetConn* conn_accept(NetConn* listener) {
    if (!listener || listener->status != CONN_LISTENING || !listener->driver->accept_peer)
        return nullptr;
    // The driver fills a local record first, so nothing is allocated or listed when no peer waits.
    // The heap copy made below carries over what accept_peer stored in it.
    NetConn fresh{};
    fresh.driver_id = listener->driver_id;
    fresh.driver = listener->driver;
    fresh.status = CONN_IDLE;
    if (listener->driver->accept_peer(listener, &fresh) == 0)  // nobody waiting
        return nullptr;
    fresh.status = CONN_CONNECTED;
    netlib_mutex_lock(conns.lock);
    auto* conn = new (std::nothrow) NetConn(fresh);
    if (!conn || !conns.push(conn)) {
        delete conn;
        // Under the lock, like every close: the driver may change state that
        // other connections share (the reliable layer's pending lists).
        if (fresh.driver->close_conn)
            fresh.driver->close_conn(&fresh);
        netlib_mutex_unlock(conns.lock);
        return nullptr;
    }
    netlib_mutex_unlock(conns.lock);
    return conn;
}

int conn_connect(NetConn* conn, const char* address) {
    if (!conn || conn->status != CONN_IDLE || !conn->driver->connect)
        return NET_FAILED;
    if (conn->driver->connect(conn, address) != NET_OK)
        return NET_FAILED;
    conn->status = CONN_CONNECTING;
    return NET_OK;
}

// The driver may give any number above 0 for connected and below 0 for failed.
int conn_check_connect(NetConn* conn) {
    if (!conn)
        return CONNECT_FAILED;
    if (conn->status == CONN_CONNECTED)
        return CONNECT_DONE;
    if (conn->status != CONN_CONNECTING || !conn->driver->check_connect)
        return CONNECT_FAILED;
    const int result = conn->driver->check_connect(conn);
    if (result == CONNECT_TRYING)
        return CONNECT_TRYING;
    if (result < 0) {
        // Back to idle, so that conn_connect accepts the record for a new attempt.
        conn->status = CONN_IDLE;
        return CONNECT_FAILED;
    }
    conn->status = CONN_CONNECTED;
    return CONNECT_DONE;
}

int conn_send(NetConn* conn, const void* bytes, int size) {
    if (!conn || !conn->driver->send_reliable)
        return NET_FAILED;
    return conn->driver->send_reliable(conn, bytes, size);
}

int conn_receive(NetConn* conn, void* buffer, int capacity) {
    if (!conn || !conn->driver->receive_reliable)
        return NET_FAILED;
    return conn->driver->receive_reliable(conn, buffer, capacity);
}

int conn_pending(NetConn* conn) {
    // A null record or an empty slot reads as no message here, not as NET_FAILED.
    if (!conn || !conn->driver->pending_reliable)
        return MESSAGE_NONE;
    return conn->driver->pending_reliable(conn);
}

int conn_discard(NetConn* conn) {
    if (!conn || !conn->driver->discard_reliable)
        return MESSAGE_NONE;
    return conn->driver->discard_reliable(conn);
}

int conn_counts(NetConn* conn, int* waiting, int* unacked) {
    if (!conn || !conn->driver->reliable_counts)
        return NET_FAILED;
    return conn->driver->reliable_counts(conn, waiting, unacked);
}

int conn_stats(NetConn* conn, ConnStats* stats) {
    if (!conn || !stats || !conn->driver->reliable_stats)
        return NET_FAILED;
    return conn->driver->reliable_stats(conn, stats);
}

// The parameter conns is the caller's array and hides the file's list of the same name.
int conn_poll(NetConn* const* conns, int count, int timeout_us) {
    if (!conns || count < 1 || count > CONN_POLL_MAX || !conns[0] || !conns[0]->driver->poll_reliable)
        return NET_FAILED;
    // One driver's table for all, so that the driver reads only its own records.
    for (int i = 1; i < count; i++) {
        if (!conns[i] || conns[i]->driver != conns[0]->driver)
            return NET_FAILED;
    }
    return conns[0]->driver->poll_reliable(conns, count, timeout_us);
}

const char* conn_peer_address(const NetConn* conn) {
    return conn && conn->status == CONN_CONNECTED ? conn->peer_address : nullptr;
}

// Searches the registry for the driver's table instead of returning the stored driver_id, so a
// table registered under two ids reports the newer one.
int conn_driver_id(const NetConn* conn) { return conn ? driver_id_of(conn->driver) : DRIVER_NOT_REGISTERED; }
