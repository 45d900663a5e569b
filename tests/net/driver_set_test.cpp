// Driver sets: membership, walks in id order, counting and set arithmetic.
#include "net/netlib.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The state of one walk, handed to the callback through its void pointer. The default stop_at of
// -1 matches no member, so such a walk runs to the end.
struct Walk {
    std::vector<int> visited;
    int stop_at = -1;
};

// A nonzero return ends the walk, after the id has been recorded.
int record(int id, void* context) {
    auto* w = static_cast<Walk*>(context);
    w->visited.push_back(id);
    return id == w->stop_at ? 1 : 0;
}

TEST(DriverSet, WalksVisitMembersInAscendingOrder) {
    struct Case {
        uint32_t bits;
        int stop_at;
        std::vector<int> expected;
        // The walk gives 1 when it ran through and 0 when the callback ended it. Bits 1011'0010
        // are ids 1, 4, 5 and 7; stopping at 4 records 1 and 4 and gives 0.
        int result;
    } cases[] = {
        {0u, -1, {}, 1},
        {1u << 31, -1, {31}, 1},
        {1u | 1u << 31, -1, {0, 31}, 1},
        {0b1011'0010u, -1, {1, 4, 5, 7}, 1},
        {0b1011'0010u, 4, {1, 4}, 0},
        {0xFFFFFFFFu, 31, {}, 0},  // visits all 32; checked below by count
    };
    for (const Case& c : cases) {
        DriverSet set{c.bits};
        Walk w;
        w.stop_at = c.stop_at;
        EXPECT_EQ(driverset_for_each(&set, record, &w), c.result) << std::hex << c.bits;
        if (c.bits == 0xFFFFFFFFu)
            EXPECT_EQ(w.visited.size(), 32u);
        else
            EXPECT_EQ(w.visited, c.expected) << std::hex << c.bits;
    }
}

TEST(DriverSet, MembershipCountAndArithmetic) {
    DriverSet* a = driverset_create();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bits, 0u);
    EXPECT_EQ(driverset_add(a, 3), 1);
    EXPECT_EQ(driverset_add(a, 31), 1);
    // Adding a member again also returns 1, so the result does not tell whether the set changed.
    EXPECT_EQ(driverset_add(a, 3), 1);
    EXPECT_EQ(driverset_add(a, 32), 1);  // no bit for it: nothing changes
    EXPECT_EQ(driverset_add(a, -1), 1);
    EXPECT_EQ(a->bits, (1u << 3) | (1u << 31));
    EXPECT_EQ(driverset_count(a), 2);
    struct Case {
        int id, expected;
    } members[] = {{3, 1}, {31, 1}, {0, 0}, {4, 0}, {32, 0}, {-1, 0}, {99, 0}};
    for (const Case& c : members)
        EXPECT_EQ(driverset_contains(a, c.id), c.expected) << c.id;

    DriverSet b{(1u << 3) | (1u << 5)};
    driverset_add_all(a, &b);
    EXPECT_EQ(a->bits, (1u << 3) | (1u << 5) | (1u << 31));
    // Removing 3 and 5 leaves 31, the one member that b lacks.
    driverset_remove_all(a, &b);
    EXPECT_EQ(a->bits, 1u << 31);
    EXPECT_EQ(driverset_remove(a, 31), 1);
    EXPECT_EQ(driverset_count(a), 0);
    driverset_add(a, 7);
    EXPECT_EQ(driverset_clear(a), 1);
    EXPECT_EQ(a->bits, 0u);
    driverset_destroy(a);
}

}  // namespace
