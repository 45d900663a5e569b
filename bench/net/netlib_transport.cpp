// This library's reliable connections on the internet driver: a listening
// connection in the peer process, a connecting one in the measuring process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/net/bench_transport.h"
#include "bench/net/wait_bound.h"
#include "net/netlib.h"

namespace {

constexpr int PORT_TRIES = 20;

// A UDP port on 127.0.0.1 that was free a moment ago, or 0. The listener must
// bind a port it can name to its peer: a binding of port 0 means the
// driver's default port, which tests running at the same time may hold.
uint16_t free_udp_port() {
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0)
        return 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        port = ntohs(local.sin_port);
    close(fd);
    return port;
}

// Sets the internet driver's resend timing the way a user would: through a
// configuration file. Read every time, since the settings outlive a
// restart of the library within the process.
bool read_timing_config(bool fixed_timing) {
    char path[] = "/tmp/net_bench_cfg-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    const std::string text = std::string("[internet]\nadaptive_resend = ") + (fixed_timing ? "0" : "1") + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    const bool read = written && netlib_read_config(path) == 0;
    unlink(path);
    return read;
}

// One side of a library connection; closes it and stops the library when it goes.
class NetlibSide : public BenchTransport {
public:
    explicit NetlibSide(bool fixed_timing)
        : started_(netlib_start() == 0 && read_timing_config(fixed_timing) &&
                   driver_start(DRIVER_ID_WINSOCK_WIN) == 1) {}
    NetlibSide(const NetlibSide&) = delete;
    NetlibSide& operator=(const NetlibSide&) = delete;
    ~NetlibSide() override {
        if (conn_ != nullptr)
            conn_close(conn_);
        if (listener_ != nullptr)
            conn_close(listener_);
        if (started_)
            netlib_stop();
    }

    // Listens on 127.0.0.1 and a free port.
    uint16_t listen() override {
        for (int i = 0; started_ && i < PORT_TRIES; i++) {
            uint16_t port = free_udp_port();
            std::string binding = "127.0.0.1:" + std::to_string(port);
            if (port == 0 || (listener_ = conn_open(DRIVER_ID_WINSOCK_WIN, binding.c_str())) == nullptr)
                continue;  // taken in between by someone else: try another
            return conn_listen(listener_) == 0 ? port : 0;
        }
        return 0;
    }

    bool accept(uint16_t, const BenchParams& params) override {
        WaitBound bound(params, "waiting for the connection");
        while (bound.poll()) {
            conn_ = conn_accept(listener_);
            if (conn_ != nullptr)
                return true;
        }
        return false;
    }

    // A null binding: any address and a port the system picks.
    uint16_t open() override {
        conn_ = started_ ? conn_open(DRIVER_ID_WINSOCK_WIN, nullptr) : nullptr;
        return conn_ != nullptr ? 1 : 0;
    }

    // Each poll of the attempt repeats the connect request, so the polls are
    // spaced by a millisecond (set-up, not timed).
    bool connect(uint16_t peer_port, const BenchParams& params) override {
        std::string address = "127.0.0.1:" + std::to_string(peer_port);
        if (conn_connect(conn_, address.c_str()) != 0)
            return false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(params.wait_seconds);
        for (int poll = 0; poll < params.wait_seconds * 1000 && std::chrono::steady_clock::now() < deadline; poll++) {
            int state = conn_check_connect(conn_);
            if (state != 0)
                return state == 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    bool send(const uint8_t* message, int size) override { return conn_send(conn_, message, size) == 0; }

    // Until the first message shows that the peer is joined, the listener
    // answers repeated connect requests: a lost accept reply is made good
    // only by a listener that is still asked.
    int receive(uint8_t* buffer, int capacity) override {
        if (listener_ != nullptr && !joined_) {
            NetConn* other = conn_accept(listener_);
            if (other != nullptr)
                conn_close(other);  // one peer only
        }
        const int size = conn_receive(conn_, buffer, capacity);
        joined_ |= size > 0;
        return size;
    }

    int unacked() override {
        int unacked_out = 0;
        conn_counts(conn_, nullptr, &unacked_out);
        return unacked_out;
    }

    long resends() override {
        ConnStats stats{};
        return conn_stats(conn_, &stats) == 0 ? static_cast<long>(stats.resends) : -1;
    }

    std::string timing() override {
        ConnStats stats{};
        if (conn_stats(conn_, &stats) != 0)
            return "";
        return "rtt " + std::to_string(stats.rtt_ms) + " ms +- " + std::to_string(stats.rtt_deviation_ms) +
               ", timeout " + std::to_string(stats.resend_timeout_ms) + " ms";
    }

private:
    bool started_;
    NetConn* listener_ = nullptr;
    NetConn* conn_ = nullptr;
    bool joined_ = false;
};

}  // namespace

std::unique_ptr<BenchTransport> make_netlib_transport(bool fixed_timing) {
    return std::make_unique<NetlibSide>(fixed_timing);
}
