// The search: queries out, replies in, until the search's time is up.
#include "netplay/discovery_search.h"

#include "net/datagram_socket.h"
#include "net/interface_addresses.h"
#include "net/netlib.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int WAIT_STEP_US = 20 * 1000;  // the longest wait between two looks at give_up

// The steady clock does not jump when the system time is set, so the search's deadline holds.
int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint32_t fresh_token() {
    std::random_device source;
    return static_cast<uint32_t>(source());
}


// This machine's addresses: a game of this machine answers through
// 127.0.0.1 and through its interfaces, and is listed once.
struct LocalHosts {
    uint32_t hosts[SEARCH_TARGETS_MAX];
    int count = 0;
    // Gives one common key to this machine's own addresses and to the whole 127 network; another
    // host is its own key. Two addresses are the same machine for the listing when their keys are
    // equal.
    uint32_t key(uint32_t host) const {
        for (int i = 0; i < count; i++)
            if (hosts[i] == host)
                return LOOPBACK_HOST;
        return (host >> 24) == 127 ? LOOPBACK_HOST : host;
    }
};

// The game port is part of the comparison, so two games on one host are listed separately.
bool known(const FoundGame* games, int count, const LocalHosts& local, uint32_t host, uint16_t port) {
    for (int i = 0; i < count; i++)
        if (local.key(games[i].host) == local.key(host) && games[i].reply.game_port == port)
            return true;
    return false;
}

}  // namespace

// The two loopback targets come first and need room for 2, hence 0 for a smaller max; the
// broadcast addresses get what is left.
int search_targets(uint32_t* out, int max) {
    if (out == nullptr || max < 2)
        return 0;
    out[0] = LOOPBACK_HOST;
    out[1] = LOOPBACK_BROADCAST;
    return 2 + broadcast_addresses(out + 2, max - 2);
}

int search_for_games(int port, int ms, FoundGame* out, int max, const SearchHooks& hooks) {
    if (out == nullptr || max < 0 || port < 1 || port > 65535)
        return -1;
    DatagramSocket sock;
    if (datagram_open(0, &sock) != NET_OK)
        return -1;
    const uint32_t token = fresh_token();
    uint8_t query[DISCOVERY_QUERY_SIZE];
    discovery_query_put(query, token);
    uint32_t targets[SEARCH_TARGETS_MAX];
    const int target_count = hooks.targets != nullptr ? hooks.targets(targets, SEARCH_TARGETS_MAX)
                                                      : search_targets(targets, SEARCH_TARGETS_MAX);
    int sent = 0;
    for (int i = 0; i < target_count; i++)
        sent += datagram_send(sock, query, sizeof query, targets[i], port) == NET_OK ? 1 : 0;
    // One query that went out is enough to go on. With none, no reply can come, so the result is
    // -1, while 0 means the search ran and found nothing.
    if (sent == 0) {
        datagram_close(&sock);
        return -1;
    }
    LocalHosts local;
    local.count = local_addresses(local.hosts, SEARCH_TARGETS_MAX);
    int count = 0;
    // Widened before multiplying: as int, ms * 1000 would overflow above 2147483 ms.
    const int64_t until = now_us() + int64_t{ms} * 1000;
    for (;;) {
        // Looked at before every datagram: a stream of them cannot keep
        // the search going past its time.
        const int64_t left = until - now_us();
        if (left <= 0 || (hooks.give_up != nullptr && hooks.give_up() != 0))
            break;
        uint8_t in[DISCOVERY_REPLY_SIZE + 1];
        uint32_t host = 0;
        int from_port = 0;
        const int got = datagram_receive(sock, in, sizeof in, &host, &from_port);
        if (got != DATAGRAM_NONE) {
            // Declared inside the loop, so each datagram starts from a fresh reply.
            DiscoveryReply reply;
            // A reply to another search, or from another port than the
            // one asked, is no answer to this one.
            if (discovery_reply_get(in, got, reply) && reply.token == token && from_port == port &&
                count < max && !known(out, count, local, host, reply.game_port)) {
                out[count] = FoundGame{host, reply};
                if (hooks.found != nullptr)
                    hooks.found(out[count]);
                count++;
            }
            // Goes straight to the next datagram; the wait below is reached only when none is
            // there.
            continue;
        }
        // Waits for what is left or 20 ms, whichever is less: with 5 ms left it waits 5, so the
        // deadline is kept and give_up is asked often.
        datagram_wait(sock, static_cast<int>(left < WAIT_STEP_US ? left : WAIT_STEP_US));
    }
    datagram_close(&sock);
    return count;
}

void found_game_text(const FoundGame& game, char* out, int size) {
    char address[NET_ADDRESS_SIZE];
    found_game_address(game, address, sizeof address);
    // The name is cut to 24 characters here, although a reply can carry 36; snprintf cuts the
    // whole line to `size`.
    std::snprintf(out, size, "%.24s's game  %s  %d of %d", game.reply.host_name, address, game.reply.joined,
                  game.reply.expected);
}

void found_game_address(const FoundGame& game, char* out, int size) {
    // 16 bytes hold the longest dotted IPv4 address, 15 characters, and its NUL.
    char host[16];
    format_host(game.host, host);
    std::snprintf(out, size, "%s:%u", host, static_cast<unsigned>(game.reply.game_port));
}
