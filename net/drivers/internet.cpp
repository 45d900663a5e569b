// The internet driver: each channel one non-blocking UDP socket bound to a
// local address, sending to one target; addresses as "a.b.c.d:port" texts.
#include "net/internal/internet.h"

#include "net/internal/built_in_drivers.h"
#include "net/internal/config_values.h"
#include "net/internal/reliable.h"
#include "net/internal/socket_layer.h"

#include <arpa/inet.h>
#include <cstring>
#include <new>

InetSettings inet_settings = {24785, 0, 0};

namespace {

struct InetChannel {
    SockHandle sock;
    sockaddr_in target;
    int target_length;  // 0 until a target is set
    // The last sender and its text: a connection hears one peer, so most
    // packets reuse the text instead of formatting it again.
    sockaddr_in last_sender;
    char last_sender_text[NET_ADDRESS_SIZE];
};

InetChannel* inet_of(NetChannel* chan) { return static_cast<InetChannel*>(chan->driver_data); }

sockaddr_in make_address(uint32_t host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(host);
    return address;
}

int inet_detect() {
    if (inet_settings.disabled)
        return DRIVER_ABSENT;
    if (sock_startup() != 0)
        return DRIVER_ABSENT;
    sock_cleanup();
    return DRIVER_PRESENT;
}

int inet_start() { return sock_startup() == 0 ? NET_OK : INET_START_FAILED; }

int inet_stop() {
    sock_cleanup();
    return NET_OK;
}

// Room for a whole window of the largest packets each way, so that a burst
// of a full window is not dropped by the socket while nobody reads: the
// larger of the two queues of this driver's connections, each packet with
// room for its headers. Capped for very large configured windows.
constexpr int BUFFER_PACKET_COST = RELIABLE_PACKET_MAX + 1024;
constexpr long long BUFFER_CAP = 64LL * 1024 * 1024;

int window_buffer_bytes() {
    const ConnSettings* s = reliable_settings_of(&internet_driver);
    const long long window = s->outqueue_size > s->inqueue_size ? s->outqueue_size : s->inqueue_size;
    const long long bytes = (window > 0 ? window : 16) * BUFFER_PACKET_COST;
    return static_cast<int>(bytes < BUFFER_CAP ? bytes : BUFFER_CAP);
}

int inet_open_socket(NetChannel* chan, uint32_t host, int port, int reuse) {
    auto* ic = new (std::nothrow) InetChannel{SOCK_INVALID, {}, 0, {}, ""};
    if (!ic)
        return INET_OPEN_NO_MEMORY;
    chan->driver_data = ic;
    ic->sock = sock_open_udp();
    int failure = NET_OK;
    if (ic->sock == SOCK_INVALID) {
        failure = INET_OPEN_NO_SOCKET;
    } else if (sock_set_nonblocking(ic->sock) != 0) {
        failure = INET_OPEN_NOT_NONBLOCKING;
    } else {
        sock_set_reuse(ic->sock, reuse);
        sock_set_buffers(ic->sock, window_buffer_bytes());
        const sockaddr_in address = make_address(host, port);
        if (host == INET_INVALID_HOST || sock_bind(ic->sock, &address) != 0)
            failure = INET_OPEN_BIND_FAILED;
    }
    if (failure != NET_OK) {
        if (ic->sock != SOCK_INVALID)
            sock_close(ic->sock);
        delete ic;
        chan->driver_data = nullptr;
        return failure;
    }
    sockaddr_in bound{};
    sock_name(ic->sock, &bound);
    inet_format_address(chan->local_address, bound.sin_addr.s_addr, bound.sin_port);
    return NET_OK;
}

// Null: any address, a port the system picks, no reuse. Otherwise "+" or
// "-" first turns reuse on or off, and an empty rest or port means the
// default port.
int inet_open_channel(NetChannel* chan, const char* binding) {
    if (!binding)
        return inet_open_socket(chan, 0, 0, 0);
    int reuse = inet_settings.reuse_default;
    if (*binding == '+' || *binding == '-')
        reuse = *binding++ == '+';
    if (*binding == '\0')
        return inet_open_socket(chan, 0, inet_settings.default_port, reuse);
    uint32_t host;
    int port;
    inet_parse_address(binding, &host, &port);
    return inet_open_socket(chan, host, port == 0 ? inet_settings.default_port : port, reuse);
}

int inet_close_channel(NetChannel* chan) {
    InetChannel* ic = inet_of(chan);
    if (!ic)
        return NET_OK;
    sock_close(ic->sock);
    delete ic;
    chan->driver_data = nullptr;
    return NET_OK;
}

int inet_set_target(NetChannel* chan) {
    uint32_t host;
    int port;
    inet_parse_address(chan->target_address, &host, &port);
    if (host == INET_INVALID_HOST)
        return INET_BAD_TARGET;
    InetChannel* ic = inet_of(chan);
    ic->target = make_address(host, port == 0 ? inet_settings.default_port : port);
    ic->target_length = sizeof ic->target;
    return NET_OK;
}

// A channel whose target was never set sends nothing.
int inet_send(NetChannel* chan, const void* bytes, int size) {
    InetChannel* ic = inet_of(chan);
    if (ic->target_length == 0)
        return INET_SEND_FAILED;
    return sock_send_to(ic->sock, bytes, size, &ic->target) < 0 ? INET_SEND_FAILED : NET_OK;
}

int inet_receive(NetChannel* chan, void* buffer, int max, char* sender) {
    sockaddr_in from;
    const int n = sock_receive_from(inet_of(chan)->sock, buffer, max, &from);
    if (n < 0)
        return INET_NOTHING_RECEIVED;
    if (sender) {
        InetChannel* ic = inet_of(chan);
        if (ic->last_sender_text[0] == '\0' || from.sin_addr.s_addr != ic->last_sender.sin_addr.s_addr ||
            from.sin_port != ic->last_sender.sin_port) {
            inet_format_address(ic->last_sender_text, from.sin_addr.s_addr, from.sin_port);
            ic->last_sender = from;
        }
        memcpy(sender, ic->last_sender_text, NET_ADDRESS_SIZE);
    }
    return n;
}

// The local address a packet arrived at: what the system tells, else the
// channel's own bound host; "" for a channel bound to any address that was
// not told. The port is the channel's own.
int inet_receive_at(NetChannel* chan, void* buffer, int max, char* sender, char* arrived_at) {
    InetChannel* ic = inet_of(chan);
    sockaddr_in from;
    uint32_t to_host = 0;
    const int n = sock_receive_from_to(ic->sock, buffer, max, &from, &to_host);
    if (n < 0)
        return INET_NOTHING_RECEIVED;
    if (sender)
        inet_format_address(sender, from.sin_addr.s_addr, from.sin_port);
    if (arrived_at) {
        sockaddr_in bound{};
        sock_name(ic->sock, &bound);
        if (to_host == 0)
            to_host = bound.sin_addr.s_addr;
        if (to_host != 0)
            inet_format_address(arrived_at, to_host, bound.sin_port);
        else
            arrived_at[0] = '\0';
    }
    return n;
}

void inet_note_arrivals(NetChannel* chan) {
    if (InetChannel* ic = inet_of(chan))
        sock_set_arrival_info(ic->sock);
}

// On a port the system picks, no reuse: bound to the host of `local`, or
// to any address when the route to `peer` leaves from that host anyway (a
// socket bound to any address sends a little faster).
int inet_open_channel_at(NetChannel* chan, const char* local, const char* peer) {
    uint32_t host, peer_host;
    int port, peer_port;
    inet_parse_address(local, &host, &port);
    inet_parse_address(peer, &peer_host, &peer_port);
    if (host == INET_INVALID_HOST || host == 0 || peer_host == INET_INVALID_HOST)
        return INET_OPEN_BIND_FAILED;
    const sockaddr_in to = make_address(peer_host, peer_port == 0 ? inet_settings.default_port : peer_port);
    return inet_open_socket(chan, sock_source_for(&to) == htonl(host) ? 0 : host, 0, 0);
}

int inet_pending(NetChannel* chan) { return sock_readable(inet_of(chan)->sock) != 0 ? 1 : 0; }

// One wait over the channels' sockets.
int inet_wait_channels(NetChannel* const* chans, int count, int timeout_us, uint8_t* readable) {
    if (count < 1 || count > SOCK_WAIT_MAX)
        return NET_FAILED;
    SockHandle socks[SOCK_WAIT_MAX];
    for (int i = 0; i < count; i++)
        socks[i] = inet_of(chans[i])->sock;
    return sock_wait_readable(socks, count, timeout_us, readable);
}

bool valid_port(int port) { return port > 0 && port <= 65535; }

// Ports outside 1 to 65535 leave the default port as it is.
void inet_read_settings(NetDriver* driver, FILE* file) {
    char *key, *value;
    if (config_find_section(file, "internet") == CONFIG_FOUND) {
        while (config_next_pair(file, &key, &value) == CONFIG_FOUND) {
            if (strcmp(key, "port") == 0) {
                const int port = config_number(value);
                if (valid_port(port))
                    inet_settings.default_port = port;
            } else if (strcmp(key, "forceport") == 0) {
                inet_settings.reuse_default = config_number(value);
            } else if (strcmp(key, "disable") == 0) {
                inet_settings.disabled = config_yes(value);
            }
        }
    }
    if (config_find_section(file, "winsock_win") == CONFIG_FOUND) {
        while (config_next_pair(file, &key, &value) == CONFIG_FOUND) {
            if (strcmp(key, "disable") == 0)
                inet_settings.disabled = config_yes(value);
        }
    }
    if (driver->read_conn_settings)
        driver->read_conn_settings(driver, file, "internet");
}

}  // namespace

int netlib_set_default_port(int port) {
    if (!valid_port(port))
        return NET_FAILED;
    inet_settings.default_port = port;
    return NET_OK;
}

int netlib_default_port() { return inet_settings.default_port; }

NetDriver internet_driver = {
    .name = "Winsock from Windows",
    .description = "Internet via Winsock from Windows",
    .driver_class = DRIVER_CLASS_INTERNET,
    .detect = inet_detect,
    .start = inet_start,
    .stop = inet_stop,
    .open_channel = inet_open_channel,
    .close_channel = inet_close_channel,
    .set_target = inet_set_target,
    .send = inet_send,
    .receive = inet_receive,
    .pending = inet_pending,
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
    .read_settings = inet_read_settings,
    .read_conn_settings = nullptr,
    .conn_settings = nullptr,
    .reliable_stats = nullptr,
    .same_host = inet_same_host,
    .wait_channels = inet_wait_channels,
    .poll_reliable = nullptr,
    .receive_at = inet_receive_at,
    .note_arrivals = inet_note_arrivals,
    .open_channel_at = inet_open_channel_at,
};
