// The local host driver: channels of one process bound to numbered ports,
// each port a ring of 16 packets in memory, all under one lock.
#include "net/internal/local_host.h"

#include "net/internal/built_in_drivers.h"
#include "net/internal/config_values.h"
#include "net/internal/core.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

// Passes packets between channels by copying them into the ring of the port they are sent to.
// Opening a channel finds or creates a reference-counted port; setting a target only stores a
// number, which each send looks up again, so the target port may open later than its sender or
// close earlier. Receiving takes the oldest packet from the channel's own port. The port list and
// the rings are guarded by local_lock, which exists only between local_start and local_stop.
int local_disabled = 0;

namespace {

struct LocalPacket {
    int from_port;
    int length;
    unsigned char data[LOCAL_MAX_PACKET];
};

// Channels bound to the same number share one port and so one queue: a packet read through one of
// them is gone for the others. Packets still queued are lost when the last channel leaves.
struct LocalPort {
    int number;
    int refcount;
    LocalPacket slots[LOCAL_RING_SLOTS];
    // Both indices name the slot last written or read and move before a slot is used, so from 0
    // and 0 the first packet goes through slot 1. Equal indices mean empty, and a write index one
    // step behind the read index means full, so one slot stays unused.
    int write_index;
    int read_index;
    LocalPort* next;
};

struct LocalChannel {
    LocalPort* port;
    int target_port;  // -1 until a target is set
};

LocalPort* local_ports = nullptr;
int local_next_port = 1;
void* local_lock = nullptr;

int advance(int index) { return index == LOCAL_RING_SLOTS - 1 ? 0 : index + 1; }

LocalPort* local_find_port(int number) {
    for (LocalPort* p = local_ports; p; p = p->next) {
        if (p->number == number)
            return p;
    }
    return nullptr;
}

// Needs local_lock held, so that no other thread adds the same number between the search and the
// insertion.
LocalPort* local_acquire_port(int number) {
    if (LocalPort* p = local_find_port(number)) {
        p->refcount++;
        return p;
    }
    auto* p = new (std::nothrow) LocalPort;
    if (!p)
        return nullptr;
    p->number = number;
    p->refcount = 1;
    p->write_index = p->read_index = 0;
    p->next = local_ports;
    local_ports = p;
    return p;
}

void local_release_port(LocalPort* port) {
    if (--port->refcount > 0)
        return;
    for (LocalPort** link = &local_ports; *link; link = &(*link)->next) {
        if (*link == port) {
            *link = port->next;
            break;
        }
    }
    delete port;
}

// With local_next_port at 1 and ports 1 and 2 in use, this stores and returns 3. The stored number
// is not stepped past, so 3 is handed out again if it is free by the next call. The INT_MAX bound
// keeps the increment from overflowing.
int local_automatic_port() {
    int number = local_next_port;
    while (local_find_port(number) && number < INT_MAX)
        number++;
    local_next_port = number;
    return number;
}

LocalChannel* local_of(NetChannel* chan) { return static_cast<LocalChannel*>(chan->driver_data); }

int local_detect() { return local_disabled ? DRIVER_ABSENT : DRIVER_PRESENT; }

int local_start() {
    local_ports = nullptr;
    local_next_port = 1;
    netlib_mutex_create(&local_lock);
    return local_lock ? NET_OK : LOCAL_START_FAILED;
}

int local_stop() {
    if (!local_lock)
        return NET_OK;
    netlib_mutex_lock(local_lock);
    while (local_ports) {
        LocalPort* port = local_ports;
        local_ports = port->next;
        delete port;
    }
    netlib_mutex_unlock(local_lock);
    netlib_mutex_destroy(local_lock);
    local_lock = nullptr;
    return NET_OK;
}

// Channels open only while the driver is started, since its lock exists only then.
int local_open_channel(NetChannel* chan, const char* binding) {
    if (!local_lock)
        return LOCAL_REFUSED;
    netlib_mutex_lock(local_lock);
    // A null binding asks for an automatic number, while an empty one parses to port 0, a port
    // like the others.
    const int number = binding ? local_parse_port(binding) : local_automatic_port();
    LocalPort* port = number == LOCAL_BAD_PORT ? nullptr : local_acquire_port(number);
    if (!port) {
        netlib_mutex_unlock(local_lock);
        return LOCAL_REFUSED;
    }
    auto* lc = new (std::nothrow) LocalChannel{port, -1};
    if (!lc) {
        local_release_port(port);
        netlib_mutex_unlock(local_lock);
        return LOCAL_REFUSED;
    }
    netlib_mutex_unlock(local_lock);
    snprintf(chan->local_address, NET_ADDRESS_SIZE, "%d", number);
    chan->driver_data = lc;
    return NET_OK;
}

int local_close_channel(NetChannel* chan) {
    LocalChannel* lc = local_of(chan);
    if (!lc)
        return NET_OK;
    netlib_mutex_lock(local_lock);
    local_release_port(lc->port);
    netlib_mutex_unlock(local_lock);
    delete lc;
    chan->driver_data = nullptr;
    return NET_OK;
}

int local_set_target(NetChannel* chan) {
    const int number = local_parse_port(chan->target_address);
    if (number == LOCAL_BAD_PORT)
        return LOCAL_REFUSED;
    netlib_mutex_lock(local_lock);
    local_of(chan)->target_port = number;
    netlib_mutex_unlock(local_lock);
    return NET_OK;
}

// NET_OK does not mean delivery, since a dropped packet reports it too; only an oversized packet
// is refused. A negative size is sent as an empty packet, which still takes a slot.
int local_send(NetChannel* chan, const void* bytes, int size) {
    if (size > LOCAL_MAX_PACKET)
        return LOCAL_REFUSED;
    if (size < 0)
        size = 0;
    LocalChannel* lc = local_of(chan);
    netlib_mutex_lock(local_lock);
    LocalPort* target = lc->target_port < 0 ? nullptr : local_find_port(lc->target_port);
    // Dropped when nobody is there or the ring is full.
    if (target && advance(target->write_index) != target->read_index) {
        target->write_index = advance(target->write_index);
        LocalPacket& slot = target->slots[target->write_index];
        slot.from_port = lc->port->number;
        slot.length = size;
        if (size > 0)
            memcpy(slot.data, bytes, size);
    }
    netlib_mutex_unlock(local_lock);
    return NET_OK;
}

int local_receive(NetChannel* chan, void* buffer, int max, char* sender) {
    LocalChannel* lc = local_of(chan);
    netlib_mutex_lock(local_lock);
    LocalPort* port = lc->port;
    if (port->read_index == port->write_index) {
        netlib_mutex_unlock(local_lock);
        return LOCAL_REFUSED;
    }
    port->read_index = advance(port->read_index);
    const LocalPacket& slot = port->slots[port->read_index];
    // A 100-byte packet read with max 40 yields 40 bytes and loses the rest, since the read index
    // has already moved on. A negative max counts as 0.
    const int n = slot.length < max ? slot.length : (max > 0 ? max : 0);
    if (n > 0)
        memcpy(buffer, slot.data, n);
    // Copied out under the lock: afterwards another channel on this port may read on, which lets a
    // sender reuse the slot.
    const int from = slot.from_port;
    netlib_mutex_unlock(local_lock);
    if (sender)
        snprintf(sender, NET_ADDRESS_SIZE, "%d", from);
    return n;
}

int local_pending(NetChannel* chan) {
    LocalChannel* lc = local_of(chan);
    netlib_mutex_lock(local_lock);
    const int waiting = lc->port->read_index != lc->port->write_index;
    netlib_mutex_unlock(local_lock);
    return waiting;
}

void local_read_settings(NetDriver* driver, FILE* file) {
    if (config_find_section(file, "localhost") != CONFIG_FOUND)
        return;
    char *key, *value;
    while (config_next_pair(file, &key, &value) == CONFIG_FOUND) {
        if (strcmp(key, "disable") == 0)
            local_disabled = config_yes(value);
    }
    // The driver's table below leaves this slot null, hence the test. Without a "localhost"
    // section the early return skips this call as well.
    if (driver->read_conn_settings)
        driver->read_conn_settings(driver, file, "localhost");
}

}  // namespace

// Digits are read up to the first other character, so ":12ab" gives 12, but ":" alone is bad. The
// range check after each digit keeps the long long from overflowing.
int local_parse_port(const char* text) {
    if (!text)
        return LOCAL_BAD_PORT;
    if (*text == '\0')
        return 0;
    if (*text == ':')
        text++;
    if (*text < '0' || *text > '9')
        return LOCAL_BAD_PORT;
    long long number = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        number = number * 10 + (*text - '0');
        if (number > INT_MAX)
            return LOCAL_BAD_PORT;  // no port number that large
    }
    return static_cast<int>(number);
}

NetDriver local_host_driver = {
    .name = "Local Host",
    .description = "Local Host driver",
    .driver_class = DRIVER_CLASS_LOCAL,
    .detect = local_detect,
    .start = local_start,
    .stop = local_stop,
    .open_channel = local_open_channel,
    .close_channel = local_close_channel,
    .set_target = local_set_target,
    .send = local_send,
    .receive = local_receive,
    .pending = local_pending,
    .open_conn = nullptr,
    .close_conn = nullptr,
    .listen = nullptr,
    .accept_peer = nullptr,
    .connect = nullptr,
    .check_connect = nullptr,
    .send_reliable = nullptr,
    .receive_reliable = nullptr,
    .pending_reliable = nullptr,
    .discard_reliable = nullptr,
    .reliable_counts = nullptr,
    .read_settings = local_read_settings,
    .read_conn_settings = nullptr,
    .conn_settings = nullptr,
    .reliable_stats = nullptr,
    .same_host = nullptr,
    .wait_channels = nullptr,
    .poll_reliable = nullptr,
    .receive_at = nullptr,
    .note_arrivals = nullptr,
    .open_channel_at = nullptr,
};
