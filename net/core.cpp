// Library start-up and shutdown, the driver registry with its class lists,
// detection and initialisation of drivers, and the driver names table.
#include "net/internal/built_in_drivers.h"
#include "net/internal/core.h"
#include "net/internal/hooks.h"

#include <cstdlib>
#include <initializer_list>
#include <new>

namespace {

// Keeps the driver registry and the sets that track which drivers are registered, detected and
// started. netlib_start installs the hooks, makes the sets, registers the built-in drivers and
// creates the channel and connection lists; netlib_stop closes and frees them again. Registration
// puts its entry at the front of a linked list, so a lookup by id meets the newest entry first.
// drivers_start probes the members not yet detected, then starts those that are detected and not
// already running.
struct RegistryEntry {
    int id;
    NetDriver* driver;
    RegistryEntry* next;
};

// Indexed by a driver's driver_class. create_state gives a list to each entry that has a name, and
// driver_register refuses a class whose list is null.
struct DriverClass {
    const char* name;
    DriverSet* list;
};

// The range searched for a free id when a driver registers with DRIVER_NO_ID; it has room for
// eight.
constexpr int AUTO_ID_FIRST = 8;
constexpr int AUTO_ID_LAST = 15;

bool initialised = false;
// Stays true across netlib_stop, because an atexit handler cannot be withdrawn and a later start
// must not add it again.
bool exit_hook_registered = false;
DriverSet* registered = nullptr;
// Grows with each successful probe until netlib_stop; a later probe that fails takes nothing out.
DriverSet* detected = nullptr;
// Drivers whose start succeeded; netlib_stop calls stop on these alone.
DriverSet* started = nullptr;
DriverSet* detection_result = nullptr;
RegistryEntry* registry = nullptr;
DriverClass classes[DRIVER_CLASS_COUNT] = {
    {"None", nullptr}, {"Internet", nullptr}, {"IPX", nullptr}, {"Serial", nullptr}, {"Local", nullptr},
};

struct BuiltIn {
    int id;
    NetDriver* driver;
};
// Registration order; lookups find the last registered first.
const BuiltIn built_in_drivers[] = {
    {DRIVER_ID_BERKELEY, &placeholder_berkeley_driver},
    {DRIVER_ID_WINSOCK_WIN, &internet_driver},
    {DRIVER_ID_WINSOCK_DOS, &placeholder_winsock_dos_driver},
    {DRIVER_ID_NO_NETWORK, &no_network_driver},
    {DRIVER_ID_IPX_DOS, &placeholder_ipx_dos_driver},
    {DRIVER_ID_SERIAL_DOS, &placeholder_serial_dos_driver},
    {DRIVER_ID_SERIAL_LINUX, &placeholder_serial_linux_driver},
    {DRIVER_ID_SERIAL_BEOS, &placeholder_serial_beos_driver},
    {DRIVER_ID_LOCAL_HOST, &local_host_driver},
};

void stop_at_exit() { netlib_stop(); }

// Connection slots 12 to 22, 24, 26 and 29 of the reliable layer.
void fill_connection_slots(NetDriver* driver) {
    // The group is replaced as a whole, including slots the driver filled itself, so a driver
    // keeps its own only by providing open_conn.
    driver->open_conn = reliable_driver.open_conn;
    driver->close_conn = reliable_driver.close_conn;
    driver->listen = reliable_driver.listen;
    driver->accept_peer = reliable_driver.accept_peer;
    driver->connect = reliable_driver.connect;
    driver->check_connect = reliable_driver.check_connect;
    driver->send_reliable = reliable_driver.send_reliable;
    driver->receive_reliable = reliable_driver.receive_reliable;
    driver->pending_reliable = reliable_driver.pending_reliable;
    driver->discard_reliable = reliable_driver.discard_reliable;
    driver->reliable_counts = reliable_driver.reliable_counts;
    driver->read_conn_settings = reliable_driver.read_conn_settings;
    driver->reliable_stats = reliable_driver.reliable_stats;
    driver->poll_reliable = reliable_driver.poll_reliable;
}

// Releases every list, class list and registry entry that exists.
void release_state() {
    while (registry) {
        RegistryEntry* next = registry->next;
        // Frees the entry only; the driver table it points to is left alone.
        delete registry;
        registry = next;
    }
    for (DriverClass& c : classes) {
        driverset_destroy(c.list);
        c.list = nullptr;
    }
    for (DriverSet** list : {&registered, &detected, &started, &detection_result}) {
        driverset_destroy(*list);
        *list = nullptr;
    }
}

bool create_state() {
    registered = driverset_create();
    detected = driverset_create();
    started = driverset_create();
    detection_result = driverset_create();
    // A false return may leave part of the state built. release_state copes with that, since the
    // pointers not yet set are null and deleting null does nothing.
    if (!registered || !detected || !started || !detection_result)
        return false;
    for (DriverClass& c : classes) {
        if (c.name && !(c.list = driverset_create()))
            return false;
    }
    for (const BuiltIn& b : built_in_drivers) {
        // A built-in driver must get exactly the id asked for; any other result fails the start.
        if (driver_register(b.id, b.driver) != b.id)
            return false;
    }
    return true;
}

}  // namespace

int netlib_start() {
    if (initialised)
        return NET_OK;
    hooks_install_defaults();
    netlib_clock();
    // Failures of memory undo everything taken so far.
    if (!create_state()) {
        release_state();
        hooks_forget();
        return NETLIB_START_FAILED;
    }
    if (channel_list_create() != 0 || conn_list_create() != 0) {
        conn_close_all();
        channel_close_all();
        release_state();
        hooks_forget();
        return NETLIB_START_FAILED;
    }
    // Set before atexit is tried, since netlib_stop does nothing while this is false and has to
    // undo the start if atexit fails.
    initialised = true;
    if (!exit_hook_registered) {
        if (std::atexit(stop_at_exit) != 0) {
            netlib_stop();
            return NETLIB_START_FAILED;
        }
        exit_hook_registered = true;
    }
    return NET_OK;
}

int netlib_stop() {
    if (!initialised)
        return NETLIB_NOT_STARTED;
    // The order matters: closing a connection calls into its driver, so connections go before the
    // drivers stop. The loop below uses driver_lookup, so the registry is released after it.
    conn_close_all();
    channel_close_all();
    driverset_for_each(
        started,
        [](int id, void*) {
            if (NetDriver* d = driver_lookup(id); d && d->stop)
                d->stop();
            return 0;
        },
        nullptr);
    driverset_clear(started);
    release_state();
    hooks_forget();
    initialised = false;
    return NET_OK;
}

// Returns the id in use, or DRIVER_NO_ID on failure. An id already taken is accepted: the new
// entry goes in front and hides the older one from driver_lookup.
int driver_register(int id, NetDriver* driver) {
    // Ids beyond the 32 bits of a driver set and classes without a list
    // cannot be held by the registry's lists.
    if (!registered || !driver || id < 0 || id > 31 || driver->driver_class < 0 ||
        driver->driver_class >= DRIVER_CLASS_COUNT || !classes[driver->driver_class].list)
        return DRIVER_NO_ID;
    if (!driver->open_conn)
        fill_connection_slots(driver);
    if (id == DRIVER_NO_ID) {
        // Takes the lowest free id: with 8 and 9 registered the driver gets 10, and with all of 8
        // to 15 taken the call fails.
        for (int candidate = AUTO_ID_FIRST; candidate <= AUTO_ID_LAST && id == DRIVER_NO_ID; candidate++) {
            if (!driverset_contains(registered, candidate))
                id = candidate;
        }
        if (id == DRIVER_NO_ID)
            return DRIVER_NO_ID;
    }
    DriverSet* class_list = classes[driver->driver_class].list;
    // Remembered so that a failed allocation takes back only the bits this call set; an id
    // registered earlier keeps its membership.
    const bool was_registered = driverset_contains(registered, id);
    const bool was_in_class = driverset_contains(class_list, id);
    driverset_add(registered, id);
    driverset_add(class_list, id);
    auto* entry = new (std::nothrow) RegistryEntry{id, driver, registry};
    if (!entry) {
        if (!was_registered)
            driverset_remove(registered, id);
        if (!was_in_class)
            driverset_remove(class_list, id);
        return DRIVER_NO_ID;
    }
    registry = entry;
    return id;
}

NetDriver* driver_lookup(int id) {
    for (RegistryEntry* e = registry; e; e = e->next) {
        if (e->id == id)
            return e->driver;
    }
    return nullptr;
}

int driver_id_of(const NetDriver* driver) {
    for (RegistryEntry* e = registry; e; e = e->next) {
        // Compares table addresses, so the newest id wins when one table is registered more than
        // once.
        if (e->driver == driver)
            return e->id;
    }
    return DRIVER_NOT_REGISTERED;
}

int driver_class_of(int id) {
    NetDriver* d = driver_lookup(id);
    return d ? d->driver_class : DRIVER_NOT_REGISTERED;
}

DriverSet* drivers_registered() { return registered; }

// The members are copied first, so the library's own result list may be
// passed back in.
DriverSet* drivers_detect(const DriverSet* list) {
    if (!initialised || !list)
        return nullptr;
    const DriverSet members = *list;
    driverset_clear(detection_result);
    driverset_for_each(
        &members,
        [](int id, void*) {
            NetDriver* d = driver_lookup(id);
            // A driver that is not registered or has no detect function counts as absent.
            if (d && d->detect && d->detect() != DRIVER_ABSENT) {
                driverset_add(detected, id);
                driverset_add(detection_result, id);
            }
            return 0;
        },
        nullptr);
    // This is the library's own set and the next detection overwrites it, so a caller copies what
    // it wants to keep.
    return detection_result;
}

int driver_detect(int id) {
    // An id outside 0 to 31 leaves this set empty, so the answer is DRIVER_NOT_READY, as it is
    // before netlib_start.
    DriverSet one{0};
    driverset_add(&one, id);
    const DriverSet* result = drivers_detect(&one);
    return result && driverset_contains(result, id) ? DRIVER_DETECTED : DRIVER_NOT_READY;
}

DriverSet* drivers_start(const DriverSet* list) {
    if (!initialised || !list)
        return nullptr;
    // Copied because the list may be detection_result itself, which the drivers_detect call below
    // clears.
    const DriverSet members = *list;
    DriverSet undetected = members;
    driverset_remove_all(&undetected, detected);
    drivers_detect(&undetected);
    DriverSet to_start = members;
    // With members {2, 4} and 2 already detected and started, only 4 is probed. If it is found,
    // 0x14 & 0x14 less 0x04 leaves 0x10, so only 4 is started.
    to_start.bits &= detected->bits;
    driverset_remove_all(&to_start, started);
    driverset_for_each(
        &to_start,
        [](int id, void*) {
            NetDriver* d = driver_lookup(id);
            // A driver whose start fails stays out of the set, so the next call that lists it
            // tries again.
            if (d && d->start && d->start() == NET_OK)
                driverset_add(started, id);
            return 0;
        },
        nullptr);
    // Holds every driver started so far, not just those from this call.
    return started;
}

int driver_start(int id) {
    DriverSet one{0};
    driverset_add(&one, id);
    const DriverSet* result = drivers_start(&one);
    return result && driverset_contains(result, id) ? DRIVER_STARTED : DRIVER_NOT_READY;
}

DriverNameEntry* drivers_name_table(const DriverSet* list) {
    if (!list)
        return nullptr;
    const int count = driverset_count(list);
    // One entry more than there are members, for the end mark: three drivers take four entries.
    // The table comes from new[] and no pointer to it is kept here, so it passes to the caller.
    auto* table = new (std::nothrow) DriverNameEntry[count + 1];
    if (!table)
        return nullptr;
    struct Fill {
        DriverNameEntry* next;
    } fill{table};
    driverset_for_each(
        list,
        [](int id, void* context) {
            auto* f = static_cast<Fill*>(context);
            // An unregistered id gets a null name, so a reader has to stop at id -1 and not at a
            // null name.
            NetDriver* d = driver_lookup(id);
            *f->next++ = {id, d ? d->name : nullptr};
            return 0;
        },
        &fill);
    *fill.next = {-1, nullptr};
    return table;
}
