// Text lists: item lookup, in-place replacement and the buffer bounds.
#include "ui/text_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// `out` starts uninitialised, so this relies on text_list_get ending it with a NUL even when item
// n does not exist.
std::string item(const char* list, size_t size, int n) {
    char out[4096];
    text_list_get(list, size, out, sizeof out, n);
    return out;
}

// Every item of the first `count` items, joined for easy comparison.
std::vector<std::string> items(const char* list, size_t size, int count) {
    // An item past the end comes back as "", so the result has `count` entries however short the
    // list is.
    std::vector<std::string> all;
    for (int n = 0; n < count; n++)
        all.push_back(item(list, size, n));
    return all;
}

TEST(TextListGet, ReadsItemsOfAStaticList) {
    const char* paused = "Paused$Continue$Level Editor$Quit$Network$";
    struct Case { int n; const char* expected; } cases[] = {
        {0, "Paused"}, {1, "Continue"}, {2, "Level Editor"}, {3, "Quit"}, {4, "Network"},
        {5, ""},   // past the last item: the list ends at its NUL
        {-1, ""},  // no such item
    };
    // The size counts the NUL too, so the lookup of item 5 meets the list's end inside the bound.
    for (const Case& c : cases)
        EXPECT_EQ(item(paused, std::strlen(paused) + 1, c.n), c.expected) << "item " << c.n;
}

TEST(TextListGet, EmptyItemAndBoundedOutput) {
    const char list[] = "a$$bcdefgh$";
    EXPECT_EQ(item(list, sizeof list, 1), "");
    // Three characters and the NUL fill it, so "bcdefgh" is cut to "bcd".
    char small[4];
    text_list_get(list, sizeof list, small, sizeof small, 2);
    EXPECT_STREQ(small, "bcd");
}

TEST(TextListGet, NeverReadsPastAListWithoutTerminator) {
    // A buffer of '$' only, followed by bytes that must never be read as items.
    char buffer[16];
    // There is no NUL anywhere in the buffer, so only the size of 4 can stop the search. Items 0
    // to 3 are empty; item 4 would start at byte 4, and reading it would return 'x' characters.
    std::memset(buffer, 'x', sizeof buffer);
    std::memset(buffer, '$', 4);
    EXPECT_EQ(item(buffer, 4, 3), "");
    EXPECT_EQ(item(buffer, 4, 4), "");
    EXPECT_EQ(item(buffer, 4, 100), "");
}

TEST(TextListSet, ReplacesOneItemAndKeepsTheOthers) {
    struct Case {
        const char* name;
        int n;
        const char* text;
        // The list is made with ten items, so the eleventh entry checks that nothing follows them.
        // A '$' in the text adds an item: "a$b" becomes items 0 and 1, and the blanks move up by
        // one.
        std::vector<std::string> expected;  // first 11 items afterwards
    } cases[] = {
        {"abc into item 2", 2, "abc", {"", "", "abc", "", "", "", "", "", "", "", ""}},
        {"empty text keeps the item", 3, "", {"", "", "", "", "", "", "", "", "", "", ""}},
        {"a '$' splits the text", 0, "a$b", {"a", "b", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        char list[10240];
        text_list_blank(list, sizeof list, 10);
        text_list_set(c.text, list, c.n);
        EXPECT_EQ(items(list, sizeof list, 11), c.expected) << c.name;
    }
    char list[10240];
    text_list_blank(list, sizeof list, 10);
    text_list_set("abc", list, 2);
    // The text goes in before its item's own '$', so all ten separators remain: 3 + 10 = 13
    // characters, then the NUL.
    EXPECT_EQ(std::string(list, 13), "$$abc$$$$$$$$");
    EXPECT_EQ(list[13], '\0');
}

TEST(TextListSet, GrowingAndShrinkingKeepsLaterItems) {
    char list[10240];
    text_list_blank(list, sizeof list, 10);
    text_list_set("one", list, 1);
    text_list_set("three", list, 3);
    // Each text replaces the one before it in the same list, so the items after it have to move
    // right (1 to 30 characters) and left (30 to 0) without loss.
    const char* texts[] = {"a", "a much longer text than before", "", "mid-size", "z"};
    for (const char* t : texts) {
        text_list_set(t, list, 2);
        EXPECT_EQ(item(list, sizeof list, 1), "one");
        EXPECT_EQ(item(list, sizeof list, 2), t);
        EXPECT_EQ(item(list, sizeof list, 3), "three");
        EXPECT_EQ(item(list, sizeof list, 9), "");
    }
}

TEST(TextListSet, NeverWritesPastTheBuffer) {
    // A 1024-byte list of blanks inside a larger block whose tail must stay untouched.
    struct Case { int n; size_t text_len; } cases[] = {
        {0, 36}, {300, 36}, {1000, 36}, {1023, 36}, {1023, 900}, {0, 2000},
    };
    for (const Case& c : cases) {
        std::vector<char> block(1024 + 64, 'G');
        // The 1024 '$' fill the list completely, with no room for a NUL, so item n starts at byte
        // n.
        text_list_blank(block.data(), 1024, 1024);
        std::string text(c.text_len, 'k');
        text_list_set(text.c_str(), block.data(), 1024, c.n);
        // ASSERT ends the test at the first changed guard byte instead of reporting up to 64 of
        // them.
        for (size_t i = 1024; i < block.size(); i++)
            ASSERT_EQ(block[i], 'G') << "item " << c.n << " length " << c.text_len << " byte " << i;
        // Text that does not fit is cut at the end of the list: item 1000 keeps 1024 - 1000 = 24
        // of its 36 characters, item 1023 just one. Item 300 has room for all 36.
        EXPECT_EQ(item(block.data(), 1024, c.n), text.substr(0, 1024 - c.n)) << "item " << c.n;
    }
}

TEST(TextListSet, ListWithoutTheItemIsUnchanged) {
    // Only items 0 to 2 exist here. All 8 bytes are compared, since a string comparison would miss
    // a write behind the NUL.
    char list[8] = {'$', '$', '$', 0, 0, 0, 0, 0};
    text_list_set("new", list, 5);
    EXPECT_EQ(std::memcmp(list, "$$$\0\0\0\0\0", 8), 0);
    text_list_set("new", list, -1);
    EXPECT_EQ(std::memcmp(list, "$$$\0\0\0\0\0", 8), 0);
}

}  // namespace
