// Test support: joining a listener and a connecting connection.
#include "tests/net/support/conn_pair.h"

#include "net/internal/reliable.h"

#include <unistd.h>

// Joins a client to a listener by polling both ends from one thread, and reads a reliable
// connection's local address from its channel.
ConnPair join_listener(NetConn* listener, const char* address, int pause_us, int client_driver) {
    ConnPair pair{nullptr, nullptr};
    if (!listener)
        return pair;
    NetConn* client = conn_open(client_driver != 0 ? client_driver : listener->driver_id, nullptr);
    if (!client || conn_connect(client, address) != 0)
        return pair;
    NetConn* server = nullptr;
    // Accepting and checking take turns because neither end can progress while this thread waits
    // on the other.
    for (int round = 0; round < 2000 && (!server || client->status != CONN_CONNECTED); round++) {
        if (!server)
            server = conn_accept(listener);
        conn_check_connect(client);
        if (pause_us > 0)
            usleep(pause_us);
    }
    if (server && client->status == CONN_CONNECTED)
        pair = {client, server};
    return pair;
}

const char* reliable_local_address(const NetConn* conn) {
    // The cast holds only when driver_data points to a ReliableConn.
    return static_cast<const ReliableConn*>(conn->driver_data)->channel->local_address;
}
