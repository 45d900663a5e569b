// Reading the working directory's netlib.cfg at start-up.
#include "shell/network_settings.h"

#include "net/netlib.h"

#include <cstdio>

// Passes the library's result through after at most one message on standard error; start_up
// ignores it, so unreadable settings do not stop the game.
int read_network_settings() {
    const int result = netlib_read_config(NETWORK_SETTINGS_FILE);
    if (result == CONFIG_CANNOT_OPEN)
        std::fprintf(stderr, "pelmira: %s cannot be opened for reading; the network settings keep their defaults\n",
                     NETWORK_SETTINGS_FILE);
    return result;
}
