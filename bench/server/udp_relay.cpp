// plm_udp_relay: the least a server of the exchange can do, for the server
// bench to hold pelmira-server against. Plain UDP sockets on 127.0.0.1 move
// the datagrams of a game of eight: the hub has one socket per spoke and
// answers each spoke's 104-byte answer with an 8-byte acknowledgement and
// a 704-byte states datagram at once; a spoke, every 10 ms, acknowledges
// each states datagram with 8 bytes and answers once with 104, as a bot
// does. No sequence numbers, no resending, no tick of its own.
//
//   plm_udp_relay hub SPOKES SECONDS     prints "ports P1 P2 ...", then
//                                        "started" once every spoke spoke
//   plm_udp_relay spoke PORT SECONDS     talks to the hub's port PORT
//
// The hub ends after SECONDS of play and prints "answers N".
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr int STATES_SIZE = 704;  // 4-byte sequence number and 7 blocks
constexpr int ANSWER_SIZE = 104;  // 4-byte sequence number and 1 block
constexpr int ACK_SIZE = 8;
constexpr int MOST_SPOKES = 7;
constexpr int64_t TICK_NS = 10 * 1000 * 1000;

int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int open_socket(int port) {
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        perror("plm_udp_relay: socket");
        exit(1);
    }
    return sock;
}

int port_of(int sock) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

int hub(int spokes, int seconds) {
    if (spokes < 1 || spokes > MOST_SPOKES)
        return 2;
    pollfd set[MOST_SPOKES];
    sockaddr_in peer[MOST_SPOKES];
    bool heard[MOST_SPOKES] = {};
    printf("ports");
    for (int i = 0; i < spokes; i++) {
        set[i] = pollfd{open_socket(0), POLLIN, 0};
        printf(" %d", port_of(set[i].fd));
    }
    printf("\n");
    fflush(stdout);
    uint8_t buffer[2048];
    const uint8_t states[STATES_SIZE] = {1};
    const uint8_t ack[ACK_SIZE] = {};
    // Gathering: one datagram from each spoke names its address.
    int gathered = 0;
    const int64_t give_up = now_ns() + 30LL * 1000000000;
    while (gathered < spokes && now_ns() < give_up) {
        poll(set, spokes, 100);
        for (int i = 0; i < spokes; i++) {
            socklen_t length = sizeof peer[i];
            if (recvfrom(set[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer[i]), &length) >= 0 &&
                !heard[i]) {
                heard[i] = true;
                gathered++;
            }
        }
    }
    if (gathered < spokes) {
        fprintf(stderr, "plm_udp_relay: only %d of %d spokes came\n", gathered, spokes);
        return 1;
    }
    printf("started\n");
    fflush(stdout);
    for (int i = 0; i < spokes; i++)
        sendto(set[i].fd, states, sizeof states, 0, reinterpret_cast<sockaddr*>(&peer[i]), sizeof peer[i]);
    long answers = 0;
    const int64_t end = now_ns() + static_cast<int64_t>(seconds) * 1000000000;
    while (now_ns() < end) {
        if (poll(set, spokes, 10) <= 0)
            continue;
        for (int i = 0; i < spokes; i++) {
            if (!set[i].revents)
                continue;
            const ssize_t n = recv(set[i].fd, buffer, sizeof buffer, 0);
            if (n != ANSWER_SIZE)
                continue;  // an acknowledgement: nothing to do
            answers++;
            sendto(set[i].fd, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&peer[i]), sizeof peer[i]);
            sendto(set[i].fd, states, sizeof states, 0, reinterpret_cast<sockaddr*>(&peer[i]), sizeof peer[i]);
        }
    }
    printf("answers %ld\n", answers);
    return 0;
}

int spoke(int port, int seconds) {
    const int sock = open_socket(0);
    sockaddr_in hub_address{};
    hub_address.sin_family = AF_INET;
    hub_address.sin_port = htons(static_cast<uint16_t>(port));
    hub_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const uint8_t hello[1] = {0};
    const uint8_t answer[ANSWER_SIZE] = {1};
    const uint8_t ack[ACK_SIZE] = {};
    uint8_t buffer[2048];
    const int64_t end = now_ns() + static_cast<int64_t>(seconds) * 1000000000;
    // Each spoke ticks at a phase of its own, as bots do that joined at
    // different times: spokes started together would otherwise answer in a
    // bunch, and the hub would wake once for several of them.
    std::random_device seed;
    const int64_t phase = std::uniform_int_distribution<int64_t>(0, TICK_NS - 1)(seed);
    int64_t next = now_ns() + phase;
    bool started = false;
    while (now_ns() < end) {
        if (!started)
            sendto(sock, hello, sizeof hello, 0, reinterpret_cast<sockaddr*>(&hub_address), sizeof hub_address);
        bool states = false;
        ssize_t n;
        while ((n = recv(sock, buffer, sizeof buffer, 0)) >= 0) {
            if (n == STATES_SIZE) {
                states = started = true;
                sendto(sock, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&hub_address), sizeof hub_address);
            }
        }
        if (states)
            sendto(sock, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&hub_address), sizeof hub_address);
        next += TICK_NS;
        const timespec wake{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "hub") == 0)
        return hub(atoi(argv[2]), atoi(argv[3]));
    if (argc == 4 && strcmp(argv[1], "spoke") == 0)
        return spoke(atoi(argv[2]), atoi(argv[3]));
    fprintf(stderr, "usage: plm_udp_relay hub SPOKES SECONDS | spoke PORT SECONDS\n");
    return 2;
}
