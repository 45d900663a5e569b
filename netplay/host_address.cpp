// Resolving the host name of a typed address, paced by the set-up's hooks.
#include "netplay/host_address.h"

#include "net/datagram_socket.h"
#include "net/host_lookup.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The host part's length: up to the last ':', or the whole text.
size_t host_length(const char* address) {
    // Searching from the end splits at the last colon: "lanbox:24790" gives 6, ":24790" gives 0.
    const char* colon = std::strrchr(address, ':');
    return colon != nullptr ? static_cast<size_t>(colon - address) : std::strlen(address);
}

void nap(const SetupHooks& hooks, int ms) {
    if (hooks.sleep_ms)
        hooks.sleep_ms(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool giving_up(const SetupHooks& hooks) { return hooks.give_up != nullptr && hooks.give_up() != 0; }

}  // namespace

bool address_names_host(const char* address) {
    if (address == nullptr)
        return false;
    const size_t length = host_length(address);
    // The upper bound also protects resolve_host_address, which copies this many characters plus a
    // terminator into a buffer of HOST_NAME_CHARS + 1.
    if (length == 0 || length > HOST_NAME_CHARS)
        return false;
    bool named = false;
    for (size_t i = 0; i < length; i++) {
        const char c = address[i];
        if (!is_letter(c) && !is_digit(c) && c != '-' && c != '.')
            return false;
        named = named || is_letter(c) || c == '-';
    }
    return named;
}

int resolve_host_address(const char* address, char* out, int size, const SetupHooks& hooks) {
    if (out == nullptr || size <= 0)
        return SETUP_UNKNOWN_HOST;
    // Nothing to look up: the text is copied as typed, and a null address becomes an empty text,
    // still with SETUP_OK.
    if (!address_names_host(address)) {
        std::snprintf(out, size, "%s", address != nullptr ? address : "");
        return SETUP_OK;
    }
    const size_t length = host_length(address);
    char name[HOST_NAME_CHARS + 1];
    std::memcpy(name, address, length);
    name[length] = '\0';
    HostLookup* lookup = host_lookup_start(name);
    uint32_t host = 0;
    // A lookup that could not be started skips the loop and ends as SETUP_UNKNOWN_HOST.
    int state = lookup != nullptr ? LOOKUP_WAITING : LOOKUP_FAILED;
    int result = SETUP_UNKNOWN_HOST;
    // Looked at in steps of GIVE_UP_STEP_MS; one progress call per poll.
    for (int waited = 0; state == LOOKUP_WAITING && waited < HOST_LOOKUP_GIVE_UP_MS; waited += GIVE_UP_STEP_MS) {
        if (waited % HOST_LOOKUP_POLL_MS == 0 && hooks.progress != nullptr && hooks.progress() != 0) {
            result = SETUP_GIVEN_UP;
            break;
        }
        if (giving_up(hooks)) {
            result = SETUP_GIVEN_UP;
            break;
        }
        state = host_lookup_poll(lookup, &host);
        if (state == LOOKUP_WAITING)
            nap(hooks, GIVE_UP_STEP_MS);
    }
    // One last look, for a name that was resolved during the final nap.
    if (state == LOOKUP_WAITING)
        state = host_lookup_poll(lookup, &host);
    // Every way out of the loop passes here, so the lookup is also released after giving up or
    // running out of time.
    host_lookup_release(lookup);
    if (state != LOOKUP_DONE)
        return result;
    char dotted[16];
    format_host(host, dotted);
    // What follows the host part is appended unchanged: for "lanbox:24790" that is ":24790",
    // without a port it is empty.
    std::snprintf(out, size, "%s%s", dotted, address + length);
    return SETUP_OK;
}
