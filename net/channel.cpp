// Channels: the list of open channels with its lock, and the channel
// operations that pass each call on to the channel's driver.
#include "net/internal/core.h"
#include "net/internal/record_list.h"

namespace {

// Opens channels through a driver chosen by number, keeps them in one locked list, and passes
// sends, receives and polls to the driver's own functions. Until the list has its lock, opening
// gives null and closing gives CHANNEL_NOT_OPEN. The lock covers opening and unlinking; sends and
// receives do not take it here, so a channel must stay open until calls using it have returned.
RecordList<NetChannel> channels;

}  // namespace

int channel_list_create() { return channels.create(); }

void channel_close_all() {
    if (!channels.lock)
        return;
    // Each channel_close unlinks the channel it is given, which lets the loop end. The lock has to
    // outlast the loop, since channel_close does nothing without it.
    while (NetChannel* chan = channels.first())
        channel_close(chan);
    channels.destroy();
}

namespace {

// The open operations a channel is opened with.
int open_plain(NetChannel* chan, const char* binding, const char*) {
    return chan->driver->open_channel ? chan->driver->open_channel(chan, binding) : NET_FAILED;
}

int open_at(NetChannel* chan, const char* local, const char* peer) {
    return chan->driver->open_channel_at ? chan->driver->open_channel_at(chan, local, peer) : NET_FAILED;
}

// A new channel in the list, opened by `open` with `text` and `peer`.
NetChannel* open_with(int driver_id, const char* text, const char* peer,
                      int (*open)(NetChannel*, const char*, const char*)) {
    if (!channels.lock)
        return nullptr;
    netlib_mutex_lock(channels.lock);
    auto* chan = new (std::nothrow) NetChannel{};
    // A channel that failed to enter the list needs no unlink, only the delete, which accepts
    // null.
    if (!chan || !channels.push(chan)) {
        delete chan;
        netlib_mutex_unlock(channels.lock);
        return nullptr;
    }
    chan->driver_id = driver_id;
    chan->driver = driver_lookup(driver_id);
    // The lock is still held while the driver opens the channel. An unknown driver or a failed
    // open takes the channel out of the list before it is freed.
    if (chan->driver && open(chan, text, peer) == NET_OK) {
        netlib_mutex_unlock(channels.lock);
        return chan;
    }
    channels.unlink(chan);
    delete chan;
    netlib_mutex_unlock(channels.lock);
    return nullptr;
}

}  // namespace

NetChannel* channel_open(int driver_id, const char* binding) {
    return open_with(driver_id, binding, nullptr, open_plain);
}

NetChannel* channel_open_at(int driver_id, const char* local, const char* peer) {
    if (!local || !peer)
        return nullptr;
    return open_with(driver_id, local, peer, open_at);
}

// The driver's close_channel runs outside the lock.
int channel_close(NetChannel* chan) {
    if (!chan || !channels.lock)
        return CHANNEL_NOT_OPEN;
    netlib_mutex_lock(channels.lock);
    // Unlinking decides who frees the channel: of two closes racing on one pointer, only the one
    // that finds it goes on.
    const bool found = channels.unlink(chan);
    netlib_mutex_unlock(channels.lock);
    if (!found)
        return CHANNEL_NOT_OPEN;
    if (chan->driver && chan->driver->close_channel)
        chan->driver->close_channel(chan);
    delete chan;
    return NET_OK;
}

int channel_set_target(NetChannel* chan, const char* address) {
    if (!chan || !chan->driver || !chan->driver->set_target)
        return NET_FAILED;
    // The driver's set_target receives no address argument, so the text must be in the channel
    // first. It stays there even if the driver then fails.
    netlib_copy_address(chan->target_address, address);
    return chan->driver->set_target(chan);
}

const char* channel_local_address(const NetChannel* chan) { return chan ? chan->local_address : nullptr; }

int channel_send(NetChannel* chan, const void* bytes, int size) {
    if (!chan || !chan->driver || !chan->driver->send)
        return NET_FAILED;
    return chan->driver->send(chan, bytes, size);
}

int channel_receive(NetChannel* chan, void* buffer, int capacity, char* sender) {
    if (!chan || !chan->driver || !chan->driver->receive)
        return NET_FAILED;
    return chan->driver->receive(chan, buffer, capacity, sender);
}

int channel_pending(NetChannel* chan) {
    // A missing driver function counts as nothing waiting, not as NET_FAILED.
    if (!chan || !chan->driver || !chan->driver->pending)
        return 0;
    return chan->driver->pending(chan);
}

int channel_driver_id(const NetChannel* chan) { return chan ? driver_id_of(chan->driver) : DRIVER_NOT_REGISTERED; }
