// The discovery port and its section of the configuration file.
#include "net/discovery_settings.h"

#include "net/internal/config_values.h"
#include "net/netlib.h"

#include <atomic>
#include <cstring>

namespace {

// Holds the discovery port for the whole process in an atomic, so one thread may read it while
// another sets it.
std::atomic<int> discovery_port{DEFAULT_DISCOVERY_PORT};

}  // namespace

int netlib_set_discovery_port(int port) {
    if (port < 1 || port > 65535)
        return NET_FAILED;
    discovery_port.store(port);
    return NET_OK;
}

int netlib_discovery_port() { return discovery_port.load(); }

void read_discovery_settings(FILE* file) {
    if (config_find_section(file, "discovery") != CONFIG_FOUND)
        return;
    char* key = nullptr;
    char* value = nullptr;
    // A later "port" line overrides an earlier one, and a value without digits reads as 0, which
    // the setter refuses.
    while (config_next_pair(file, &key, &value) == CONFIG_FOUND)
        if (std::strcmp(key, "port") == 0)
            netlib_set_discovery_port(config_number(value));
}
