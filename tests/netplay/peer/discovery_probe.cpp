// Sends queries to a discovery port and counts what comes back, in a
// process of its own (run inside a test's network namespace).
//
//   discovery_probe HOST PORT KIND COUNT SPREAD_MS LISTEN_MS
//
// KIND: good (a well-formed query), short, long, magic, version, padding,
// empty, reply (a reply's bytes). COUNT datagrams are sent evenly over
// SPREAD_MS (0: at once), then replies are taken until LISTEN_MS after the
// first send. One line at the end:
//   sent N replies R largest L sources S
// R counts every datagram that came back, L is the longest, S the number of
// hosts they came from.
#include "net/datagram_socket.h"
#include "net/netlib.h"
#include "netplay/discovery_message.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

// The datagram of a kind: its length, or -1 for an unknown kind.
int build(const std::string& kind, uint8_t* out) {
    discovery_query_put(out, 0xBEEF);
    if (kind == "good")
        return DISCOVERY_QUERY_SIZE;
    if (kind == "short")
        return DISCOVERY_QUERY_SIZE - 1;
    if (kind == "long")
        return DISCOVERY_QUERY_SIZE + 1;
    if (kind == "empty")
        return 0;
    if (kind == "magic") {
        out[0] = 'X';
        return DISCOVERY_QUERY_SIZE;
    }
    if (kind == "version") {
        out[DQ_VERSION_AT] = DISCOVERY_VERSION + 1;
        return DISCOVERY_QUERY_SIZE;
    }
    if (kind == "padding") {
        out[DISCOVERY_QUERY_SIZE - 1] = 1;
        return DISCOVERY_QUERY_SIZE;
    }
    if (kind == "reply") {
        discovery_reply_put(out, DiscoveryReply{});
        return DISCOVERY_REPLY_SIZE;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: discovery_probe HOST PORT KIND COUNT SPREAD_MS LISTEN_MS\n");
        return 2;
    }
    in_addr host{};
    if (inet_pton(AF_INET, argv[1], &host) != 1)
        return 2;
    const int port = std::atoi(argv[2]);
    uint8_t datagram[DISCOVERY_QUERY_SIZE + 1] = {};
    const int length = build(argv[3], datagram);
    const int count = std::atoi(argv[4]);
    const int spread_ms = std::atoi(argv[5]);
    const int listen_ms = std::atoi(argv[6]);
    DatagramSocket sock;
    if (length < 0 || datagram_open(0, &sock) != NET_OK)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    int sent = 0, replies = 0, largest = 0;
    std::set<uint32_t> sources;
    auto take = [&] {
        uint8_t in[1024];
        uint32_t from = 0;
        int n;
        while ((n = datagram_receive(sock, in, sizeof in, &from, nullptr)) != DATAGRAM_NONE) {
            replies++;
            largest = n > largest ? n : largest;
            sources.insert(from);
        }
    };
    for (int i = 0; i < count; i++) {
        if (spread_ms > 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t{spread_ms} * 1000 * i / count));
        sent += datagram_send(sock, datagram, length, ntohl(host.s_addr), port) == NET_OK ? 1 : 0;
        take();
    }
    const auto end = start + std::chrono::milliseconds(listen_ms);
    while (std::chrono::steady_clock::now() < end) {
        datagram_wait(sock, 10000);
        take();
    }
    std::printf("sent %d replies %d largest %d sources %zu\n", sent, replies, largest, sources.size());
    datagram_close(&sock);
    return 0;
}
