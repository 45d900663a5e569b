// Fuzz target: the configuration reader over any file content, through the
// section and pair readers and every driver's settings readers.
#include "net/internal/config_values.h"
#include "net/internal/internet.h"
#include "net/internal/reliable.h"
#include "tests/fuzz/feed_driver.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Clearing the lowest set bit with n & (n - 1) leaves 0 only for a power of two: 64 & 63 is 0 and
// passes, 96 & 95 is 64 and fails. Zero would pass that test too, so n > 0 comes first.
bool is_power_of_two(int n) { return n > 0 && n <= (1 << 30) && (n & (n - 1)) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    feed_setup();
    if (size == 0)
        return 0;
    // Casting away const is sound because a stream opened with "r" never writes to the buffer.
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file)
        return 0;
    const char* sections[] = {"conns", "internet", "localhost", "winsock_win", "", "a"};
    for (const char* name : sections) {
        if (config_find_section(file, name) != 0)
            continue;
        char *key, *value;
        // The cap on pairs turns a reader that never reports an end into a trap instead of a hang.
        for (int pairs = 0; config_next_pair(file, &key, &value) == 0; pairs++) {
            if (strlen(key) > CONFIG_LINE_SIZE || strlen(value) > CONFIG_LINE_SIZE || pairs > 100000)
                __builtin_trap();
        }
    }
    for (int id : {DRIVER_ID_WINSOCK_WIN, DRIVER_ID_LOCAL_HOST, DRIVER_ID_SERIAL_DOS}) {
        NetDriver* d = driver_lookup(id);
        d->read_conn_settings(d, file, "conns");
        d->read_settings(d, file);
        // Read after both settings readers, so the check covers the values this input left behind.
        const ConnSettings* s = d->conn_settings;
        if (!s || !is_power_of_two(s->outqueue_size) || !is_power_of_two(s->inqueue_size) || s->resend_rate == 0)
            __builtin_trap();
    }
    if (inet_settings.default_port < 1 || inet_settings.default_port > 65535)
        __builtin_trap();
    fclose(file);
    return 0;
}
