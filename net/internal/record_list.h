// Internal: a list of open records (channels or connections) headed by an
// empty entry, newest directly behind the head, guarded by one lock made
// through the lock hooks.
#pragma once

#include "net/netlib.h"

#include <new>

template <typename Record>
struct RecordList {
    struct Entry {
        Entry* next;
        Record* record;
    };
    Entry head{nullptr, nullptr};
    void* lock = nullptr;

    // Makes the lock; 0 on success.
    int create() {
        head.next = nullptr;
        netlib_mutex_create(&lock);
        return lock ? 0 : 1;
    }
    void destroy() {
        netlib_mutex_destroy(lock);
        lock = nullptr;
    }
    Record* first() const { return head.next ? head.next->record : nullptr; }

    // With the lock held: a new entry for the record behind the head; false
    // when memory runs out.
    bool push(Record* record) {
        auto* entry = new (std::nothrow) Entry{head.next, record};
        if (!entry)
            return false;
        head.next = entry;
        return true;
    }
    // With the lock held: unlinks and frees the record's entry; false when
    // the list does not hold it.
    bool unlink(const Record* record) {
        for (Entry* before = &head; before->next; before = before->next) {
            if (before->next->record == record) {
                Entry* entry = before->next;
                before->next = entry->next;
                delete entry;
                return true;
            }
        }
        return false;
    }
};
