// Internal: the built-in driver tables that netlib_start registers.
#pragma once

#include "net/netlib.h"

// These declarations reserve no storage, and as the tables are not const, a change made through
// one of these names is seen by every user.
extern NetDriver no_network_driver;
extern NetDriver internet_driver;
extern NetDriver local_host_driver;
extern NetDriver placeholder_berkeley_driver;
extern NetDriver placeholder_winsock_dos_driver;
extern NetDriver placeholder_ipx_dos_driver;
extern NetDriver placeholder_serial_dos_driver;
extern NetDriver placeholder_serial_linux_driver;
extern NetDriver placeholder_serial_beos_driver;
