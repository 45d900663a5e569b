// Channels: the list of open channels with its lock, and the channel
// operations that pass each call on to the channel's driver.
#include "net/core.h"

#include <new>

namespace {

struct ChannelEntry {
    ChannelEntry* next;
    NetChannel* chan;
};

ChannelEntry channel_head{nullptr, nullptr};
void* channel_lock = nullptr;

}  // namespace

int channel_list_create() {
    channel_head.next = nullptr;
    netlib_mutex_create(&channel_lock);
    return channel_lock ? 0 : 1;
}

void channel_close_all() {
    if (!channel_lock)
        return;
    while (channel_head.next)
        channel_close(channel_head.next->chan);
    netlib_mutex_destroy(channel_lock);
    channel_lock = nullptr;
}

NetChannel* channel_open(int driver_id, const char* binding) {
    if (!channel_lock)
        return nullptr;
    netlib_mutex_lock(channel_lock);
    auto* entry = new (std::nothrow) ChannelEntry{nullptr, nullptr};
    auto* chan = new (std::nothrow) NetChannel{};
    if (!entry || !chan) {
        delete entry;
        delete chan;
        netlib_mutex_unlock(channel_lock);
        return nullptr;
    }
    entry->chan = chan;
    entry->next = channel_head.next;
    channel_head.next = entry;
    chan->driver_id = driver_id;
    chan->driver = driver_lookup(driver_id);
    if (chan->driver && chan->driver->open_channel && chan->driver->open_channel(chan, binding) == 0) {
        netlib_mutex_unlock(channel_lock);
        return chan;
    }
    channel_head.next = entry->next;
    delete entry;
    delete chan;
    netlib_mutex_unlock(channel_lock);
    return nullptr;
}

int channel_close(NetChannel* chan) {
    if (!chan || !channel_lock)
        return 1;
    netlib_mutex_lock(channel_lock);
    ChannelEntry* before = &channel_head;
    while (before->next && before->next->chan != chan)
        before = before->next;
    ChannelEntry* entry = before->next;
    if (!entry) {
        netlib_mutex_unlock(channel_lock);
        return 1;
    }
    before->next = entry->next;
    delete entry;
    netlib_mutex_unlock(channel_lock);
    if (chan->driver && chan->driver->close_channel)
        chan->driver->close_channel(chan);
    delete chan;
    return 0;
}

int channel_set_target(NetChannel* chan, const char* address) {
    if (!chan || !chan->driver || !chan->driver->set_target)
        return -1;
    netlib_copy_address(chan->target_address, address);
    return chan->driver->set_target(chan);
}

const char* channel_local_address(const NetChannel* chan) { return chan ? chan->local_address : nullptr; }

int channel_send(NetChannel* chan, const void* bytes, int size) {
    if (!chan || !chan->driver || !chan->driver->send)
        return -1;
    return chan->driver->send(chan, bytes, size);
}

int channel_receive(NetChannel* chan, void* buffer, int capacity, char* sender) {
    if (!chan || !chan->driver || !chan->driver->receive)
        return -1;
    return chan->driver->receive(chan, buffer, capacity, sender);
}

int channel_pending(NetChannel* chan) {
    if (!chan || !chan->driver || !chan->driver->pending)
        return 0;
    return chan->driver->pending(chan);
}

int channel_driver_id(const NetChannel* chan) { return chan ? driver_id_of(chan->driver) : -1; }
