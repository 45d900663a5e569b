// Text entry: one key applied to a field's text, the 36-character limit, and
// taking at most one key from the queue.
#include "tests/ui/scripted_input.h"
#include "tests/support/headless.h"
#include "ui/text_entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs one key through field_apply_key on a 256-byte copy of `before`. `size` is passed on as the
// buffer's bound, so it must not exceed 256, and the returned string is read up to the NUL the
// call leaves.
std::string apply(std::string before, int key, std::size_t size = 256) {
    char text[256];
    std::snprintf(text, sizeof text, "%s", before.c_str());
    field_apply_key(text, size, key);
    return text;
}

TEST(FieldApplyKey, EachKindOfKey) {
    headless_allegro();
    // A field at its limit. Without its first character it has one place free, so 'y' still fits
    // there, while on the whole string it is dropped.
    const std::string full(FIELD_MAX_CHARS, 'x');
    struct Case {
        const char* name;
        std::string before;
        int key;
        std::string after;
    } cases[] = {
        {"a character is appended", "ab", char_key('c'), "abc"},
        {"backspace removes the last", "abc", scan_key(KEY_BACKSPACE, 8), "ab"},
        {"backspace on empty", "", scan_key(KEY_BACKSPACE, 8), ""},
        {"Enter is ignored", "ab", scan_key(KEY_ENTER, 13), "ab"},
        {"keypad Enter is ignored", "ab", scan_key(KEY_ENTER_PAD, 13), "ab"},
        {"a key without a character", "ab", scan_key(KEY_LEFT), "ab"},
        {"Escape enters no control character", "ab", scan_key(KEY_ESC, 27), "ab"},
        {"Tab enters no control character", "ab", scan_key(KEY_TAB, 9), "ab"},
        {"'$' is appended like any other", "ab", char_key('$'), "ab$"},
        {"'~' is appended", "ab", char_key('~'), "ab~"},
        {"the abort key enters nothing", "ab", scan_key(KEY_TILDE, '`'), "ab"},
        {"the abort key with shift enters nothing", "ab", scan_key(KEY_TILDE, '~'), "ab"},
        {"a character above 127", "ab", scan_key(KEY_E, 0xE9), "ab\xE9"},
        {"the 36th character fits", full.substr(1), char_key('y'), full.substr(1) + "y"},
        {"the 37th character is ignored", full, char_key('y'), full},
        {"backspace on a full field", full, scan_key(KEY_BACKSPACE, 8), full.substr(1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply(c.before, c.key), c.after) << c.name;
}

TEST(FieldApplyKey, NeverWritesPastTheBuffer) {
    headless_allegro();
    // With a size of 4 the call has to put the NUL at text[3], which leaves "abc" and no room for
    // 'z'.
    char text[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};  // no NUL inside
    field_apply_key(text, 4, char_key('z'));
    EXPECT_STREQ(text, "abc");  // ended inside its 4 bytes, nothing appended
    EXPECT_EQ(std::string(text + 4, 4), "efgh");
    field_apply_key(text, 4, scan_key(KEY_BACKSPACE, 8));
    EXPECT_STREQ(text, "ab");
    // A null buffer and a size of 0 are both accepted and do nothing; with size 0 not even a NUL
    // is written, so "ab" stays.
    field_apply_key(nullptr, 4, char_key('z'));
    field_apply_key(text, 0, char_key('z'));
    EXPECT_STREQ(text, "ab");
}

TEST(FieldApplyKey, TheLimitFreesAPlaceAfterBackspace) {
    headless_allegro();
    char text[256] = "";
    // The letters wrap after 'z', so key 35 is 'a' + 35 % 26 = 'j'. It takes the last place, and
    // the four keys after it are dropped.
    for (int i = 0; i < 40; i++)
        field_apply_key(text, sizeof text, char_key(static_cast<char>('a' + i % 26)));
    EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(FIELD_MAX_CHARS));
    EXPECT_EQ(text[35], 'j');
    // Backspace frees index 35 alone, so 'Q' lands where 'j' was and the length is back at the
    // limit.
    field_apply_key(text, sizeof text, scan_key(KEY_BACKSPACE, 8));
    field_apply_key(text, sizeof text, char_key('Q'));
    EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(FIELD_MAX_CHARS));
    EXPECT_EQ(text[35], 'Q');
}

TEST(FieldKeyInput, TakesAtMostOneQueuedKey) {
    headless_allegro();
    Script script;
    // use_script copies these into the queue that readkey takes from, and keeps a pointer to
    // `script`.
    script.keys_before_open = {char_key('a'), char_key('b')};
    use_script(script);
    char text[256] = "";
    field_key_input(text, sizeof text);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(script.queue.size(), 1u);
    field_key_input(text, sizeof text);
    field_key_input(text, sizeof text);  // the queue is empty: nothing is read
    EXPECT_STREQ(text, "ab");
    // The script counts readkey calls even on an empty queue, so 2 after three calls shows that
    // the last one never called readkey.
    EXPECT_EQ(script.keys_read, 2);
    // The scripted table works on the local `script`, so it is taken out of use before that goes
    // out of scope.
    set_dialog_input(nullptr);
}

}  // namespace
