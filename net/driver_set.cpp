// Driver sets: driver ids 0 to 31 as the bits of one 32-bit word.
#include "net/netlib.h"

#include <bit>
#include <new>

namespace {

constexpr bool valid_id(int id) { return id >= 0 && id < 32; }

}  // namespace

DriverSet* driverset_create() { return new (std::nothrow) DriverSet{0}; }

void driverset_destroy(DriverSet* list) { delete list; }

int driverset_clear(DriverSet* list) {
    list->bits = 0;
    return 1;
}

// Ids outside 0 to 31 have no bit; adding or removing one changes nothing.
int driverset_add(DriverSet* list, int id) {
    if (valid_id(id))
        list->bits |= 1u << id;
    return 1;
}

int driverset_remove(DriverSet* list, int id) {
    if (valid_id(id))
        list->bits &= ~(1u << id);
    return 1;
}

int driverset_contains(const DriverSet* list, int id) { return valid_id(id) && (list->bits >> id & 1u) ? 1 : 0; }

// Visits members from bit 0 upward and stops as soon as no higher member is left.
int driverset_for_each(const DriverSet* list, int (*fn)(int id, void* context), void* context) {
    for (uint32_t rest = list->bits; rest != 0; rest &= rest - 1) {
        if (fn(std::countr_zero(rest), context) != 0)
            return 0;
    }
    return 1;
}

int driverset_count(const DriverSet* list) { return std::popcount(list->bits); }

void driverset_add_all(DriverSet* dest, const DriverSet* src) { dest->bits |= src->bits; }

void driverset_remove_all(DriverSet* dest, const DriverSet* src) { dest->bits &= ~src->bits; }
