// Modes (b) and (b'): this library's reliable connections on the internet
// driver, a listening side in the peer process and a connecting side here.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "bench/net/bench_mode.h"
#include "bench/net/exchange_loops.h"
#include "bench/net/mode_runner.h"
#include "bench/net/peer_process.h"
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

// One side of a library connection; closes it and stops the library when it goes.
class NetlibSide {
public:
    NetlibSide() : started_(netlib_start() == 0 && driver_start(DRIVER_ID_WINSOCK_WIN) == 1) {}
    NetlibSide(const NetlibSide&) = delete;
    NetlibSide& operator=(const NetlibSide&) = delete;
    ~NetlibSide() {
        if (conn_ != nullptr)
            conn_close(conn_);
        if (listener_ != nullptr)
            conn_close(listener_);
        if (started_)
            netlib_stop();
    }

    // Listens on 127.0.0.1 and a free port; gives the port, 0 on failure.
    uint16_t listen() {
        for (int i = 0; started_ && i < PORT_TRIES; i++) {
            uint16_t port = free_udp_port();
            std::string binding = "127.0.0.1:" + std::to_string(port);
            if (port == 0 || (listener_ = conn_open(DRIVER_ID_WINSOCK_WIN, binding.c_str())) == nullptr)
                continue;  // taken in between by someone else: try another
            if (conn_listen(listener_) == 0)
                return port;
            return 0;
        }
        return 0;
    }

    bool await_peer(const BenchParams& params) {
        WaitBound bound(params, "waiting for the connection");
        while (bound.poll()) {
            conn_ = conn_accept(listener_);
            if (conn_ != nullptr)
                return true;
        }
        return false;
    }

    // Connects to the listener; each poll of the attempt repeats the connect
    // request, so the polls are spaced by a millisecond (set-up, not timed).
    bool connect(uint16_t port, const BenchParams& params) {
        if (!started_ || (conn_ = conn_open(DRIVER_ID_WINSOCK_WIN, nullptr)) == nullptr)
            return false;
        std::string address = "127.0.0.1:" + std::to_string(port);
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

    bool send(const uint8_t* message, int size) { return conn_send(conn_, message, size) == 0; }

    int receive(uint8_t* buffer, int capacity) { return conn_receive(conn_, buffer, capacity); }

    int unacked() {
        int unacked_out = 0;
        conn_counts(conn_, nullptr, &unacked_out);
        return unacked_out;
    }

private:
    bool started_;
    NetConn* listener_ = nullptr;
    NetConn* conn_ = nullptr;
};

PeerReport netlib_peer(PeerLink& link, const BenchParams& params, Exchange exchange) {
    NetlibSide side;
    uint16_t port = side.listen();
    link.send_word(port);
    if (port == 0)
        return peer_failure(0, "could not listen on 127.0.0.1 with the internet driver");
    if (!side.await_peer(params))
        return peer_failure(0, "no connection came in");
    return answer(side, link, params, exchange);
}

ModeResult run_netlib(const BenchParams& params, Exchange exchange) {
    return run_mode(
        params, [&](PeerLink& link) { return netlib_peer(link, params, exchange); },
        [&](PeerProcess&, uint16_t port) {
            NetlibSide side;
            if (!side.connect(port, params))
                return TimedRun{0, "could not connect to the peer"};
            return measure(side, params, exchange);
        });
}

}  // namespace

ModeResult netlib_round_trips(const BenchParams& params) { return run_netlib(params, Exchange::ROUND_TRIPS); }

ModeResult netlib_stream(const BenchParams& params) { return run_netlib(params, Exchange::STREAM); }
