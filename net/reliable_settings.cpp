// Settings of the reliable layer per driver: the defaults and the reader of
// the connection keys of one configuration section.
#include "net/internal/config_values.h"
#include "net/internal/reliable.h"

#include <cstring>
#include <new>

const ConnSettings DEFAULT_CONN_SETTINGS = {16, 16, 1000, 1, SMALL_FLIGHT_BYTES, PEER_TIMEOUT_S, HOST_LIMIT};

// A null driver gets the defaults too, so callers need no check of their own.
const ConnSettings* reliable_settings_of(const NetDriver* driver) {
    return driver && driver->conn_settings ? driver->conn_settings : &DEFAULT_CONN_SETTINGS;
}

int reliable_queue_size(int number) {
    // As unsigned, a negative number becomes at least 2^31, so the one comparison below turns away
    // both negative and oversized values.
    const uint32_t wanted = static_cast<uint32_t>(number);
    if (wanted > (1u << 30))
        return 16;
    // Doubling stops at the first power not below the number: 20 gives 32, 16 stays 16 and 0 gives
    // 1. The queues need a power of two because they are indexed with size - 1 as a mask.
    uint32_t size = 1;
    while (size < wanted)
        size <<= 1;
    return static_cast<int>(size);
}

namespace {

// A value that is no number leaves its setting as it was.
bool starts_with_number(const char* text) {
    // One sign at most is skipped and only the next character is checked: "-5" and "12ab" pass,
    // "-" and "+-5" do not.
    if (*text == '+' || *text == '-')
        text++;
    return *text >= '0' && *text <= '9';
}

}  // namespace

void reliable_read_conn_settings(NetDriver* driver, FILE* file, const char* section) {
    if (!driver)
        return;
    if (!driver->conn_settings) {
        // The copy is made before the section is looked up, so keys that are absent keep their
        // defaults, or what an earlier call read.
        driver->conn_settings = new (std::nothrow) ConnSettings(DEFAULT_CONN_SETTINGS);
        if (!driver->conn_settings)
            return;
    }
    if (config_find_section(file, section) != CONFIG_FOUND)
        return;
    ConnSettings* s = driver->conn_settings;
    char *key, *value;
    while (config_next_pair(file, &key, &value) == CONFIG_FOUND) {
        if (strcmp(key, "conn_outqueue_size") == 0) {
            s->outqueue_size = reliable_queue_size(config_number(value));
        } else if (strcmp(key, "conn_inqueue_size") == 0) {
            s->inqueue_size = reliable_queue_size(config_number(value));
        } else if (strcmp(key, "conn_resend_rate") == 0) {
            const int rate = config_number(value);
            s->resend_rate = rate <= 0 ? 1000 : rate;  // no wait can be negative
        } else if (strcmp(key, "adaptive_resend") == 0) {
            s->adaptive_resend = config_yes(value);
        } else if (strcmp(key, "small_flight_bytes") == 0 && starts_with_number(value)) {
            const int bytes = config_number(value);
            s->small_flight_bytes = bytes < 0 ? 0 : bytes;  // 0 and below: no small flights
        } else if (strcmp(key, "peer_timeout") == 0 && starts_with_number(value)) {
            const int seconds = config_number(value);
            // 0 turns the timeout off; peer_timed_out multiplies the seconds by 1000 in 32 bits,
            // which is why they need an upper bound.
            s->peer_timeout = seconds < 0 ? 0 : seconds > PEER_TIMEOUT_MAX_S ? PEER_TIMEOUT_MAX_S : seconds;
        } else if (strcmp(key, "host_limit") == 0 && starts_with_number(value)) {
            const int limit = config_number(value);
            s->host_limit = limit < 0 ? 0 : limit;
        }
    }
}
