// The message box: its layout and texts for each button set, and the box on
// the screen driven by scripted input.
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/scripted_input.h"
#include "ui/dialog_runner.h"
#include "ui/message_box.h"
#include "ui/text_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks the message box in two stages: first the layout words and texts that message_box_build
// fills in for a button set, without a screen, then message_box itself, run on the fixture's back
// buffer with scripted clicks. The expected positions on the screen follow from the layout: a
// button at (100, 163) in a box whose corner is at (100, 100) starts at (200, 263). A button's
// result counts buttons from 1, while its text number starts at 2, behind the title and the
// message.
std::string item(const MessageBoxDialog& box, int n) {
    char text[DIALOG_ITEM_BUFFER];
    text_list_get(box.texts, text, n);
    return text;
}

TEST(MessageBoxBuild, LayoutAndTextsForEachButtonSet) {
    const std::vector<std::int32_t> one = {WIDGET_LABEL, 1, 10, 25, WIDGET_BUTTON, 2, 100, 163,
                                           LAYOUT_END};
    const std::vector<std::int32_t> two = {WIDGET_LABEL,  1, 10,  25,  WIDGET_BUTTON,
                                           2,             25, 163, WIDGET_BUTTON, 3,
                                           175,           163, LAYOUT_END};
    struct Case {
        int buttons;
        const std::vector<std::int32_t>* layout;
        const char* first;
        const char* second;
    } cases[] = {
        {MESSAGE_OK, &one, "OK", ""},
        {MESSAGE_YES_NO, &two, "Yes", "No"},
        {MESSAGE_OK_CANCEL, &two, "OK", "Cancel"},
        {3, &one, "OK", ""},  // any other set is MESSAGE_OK
        {-1, &one, "OK", ""},
        {1000, &one, "OK", ""},
    };
    for (const Case& c : cases) {
        MessageBoxDialog box;
        message_box_build(box, "WARNING", "Error occured.\xAC", c.buttons);
        // Compares only as many words as the expected list has. That list ends with LAYOUT_END, so
        // the end mark is checked too, and whatever the array holds behind it is left out.
        const std::vector<std::int32_t> words(box.layout.begin(),
                                              box.layout.begin() + c.layout->size());
        EXPECT_EQ(words, *c.layout) << "set " << c.buttons;
        EXPECT_EQ(item(box, 0), "WARNING");
        EXPECT_EQ(item(box, 1), "Error occured.\xAC");
        EXPECT_EQ(item(box, 2), c.first) << "set " << c.buttons;
        EXPECT_EQ(item(box, 3), c.second) << "set " << c.buttons;
    }
}

using MessageBoxRun = DialogTest;

// The button's edge does not count as a hit. "OK" spans 200 to 300 across and 263 to 293 down, so
// 201 and 299 press it while 200 and 300 miss. With two buttons the second starts at 100 + 175 =
// 275. That is why x = 280 hits "No", while x = 310 hits nothing when there is only "OK".
TEST_F(MessageBoxRun, ButtonsCloseTheBoxWithTheirNumbers) {
    struct Case {
        const char* name;
        int buttons;
        int x, y;
        int result;  // 0: the click hits nothing and KEY_TILDE closes the box next
    } cases[] = {
        {"OK inside its first pixel", MESSAGE_OK, 201, 264, 1},
        {"OK inside its last pixel", MESSAGE_OK, 299, 292, 1},
        {"OK's top-left edge", MESSAGE_OK, 200, 263, 0},
        {"OK's bottom-right edge", MESSAGE_OK, 300, 293, 0},
        {"Yes", MESSAGE_YES_NO, 130, 270, 1},
        {"No", MESSAGE_YES_NO, 280, 270, 2},
        {"OK of OK/Cancel", MESSAGE_OK_CANCEL, 130, 270, 1},
        {"Cancel", MESSAGE_OK_CANCEL, 280, 270, 2},
        {"where the second button would be", MESSAGE_OK, 280 + 30, 270, 0},
        {"a set other than the three has OK", 7, 250, 278, 1},
    };
    for (const Case& c : cases) {
        Script script;
        // The second step is reached only if the click missed. The run then waits once and is
        // aborted, so result and wait count together tell a hit from a miss.
        script.steps = {{c.x, c.y, 1, 0, {}}, {0, 0, 0, 1, {}}};
        use_script(script);
        const int result = message_box("Title", "Text\xAC", c.buttons);
        EXPECT_EQ(result, c.result == 0 ? DIALOG_ABORTED : c.result) << c.name;
        EXPECT_EQ(script.waits, c.result == 0 ? 1 : 0) << c.name;
    }
}

TEST_F(MessageBoxRun, FourLinesInOneBoxAtTheirPlace) {
    Script script;
    script.steps = {{0, 0, 0, 1, {}}};
    use_script(script);
    // Each '~' starts a new line, which makes four lines of one character. The box is then 14 by
    // 36, from (110, 125) to (124, 161), with its light inside one pixel in from the white edge.
    message_box("Starting as server", "M~M~M~M\xAC", MESSAGE_OK);
    // One box of 8 * 1 + 6 by 8 * 4 + 4 at (110, 125).
    EXPECT_EQ(pixel(110, 125), white);
    EXPECT_EQ(pixel(124, 161), white);
    EXPECT_EQ(pixel(111, 126), light);
    EXPECT_EQ(pixel(123, 160), light);
    EXPECT_EQ(pixel(125, 161), backdrop);
    for (int line = 0; line < 4; line++)
        EXPECT_GT(count_pixels(back_buffer, 113, 127 + 8 * line, 8, 8, white), 0) << line;
    // The title, and the frame's corners.
    EXPECT_GT(count_pixels(back_buffer, 105, 105, 8, 8, white), 0);
    EXPECT_EQ(pixel(MESSAGE_X1, MESSAGE_Y1), black);
    EXPECT_EQ(pixel(MESSAGE_X2, MESSAGE_Y2), black);
    // One pixel to the right of the frame the game's picture must be untouched.
    EXPECT_EQ(pixel(MESSAGE_X2 + 1, MESSAGE_Y2), game);
}

// The box has no field of its own, yet opening it empties the entry list. Code that shows a
// message after a dialog must read the dialog's fields first.
TEST_F(MessageBoxRun, OpeningABoxClearsWhatWasTypedBefore) {
    text_list_set("typed", dialog_entry_list, 0);
    Script script;
    script.steps = {{0, 0, 0, 1, {}}};
    use_script(script);
    message_box("WARNING", "x\xAC", MESSAGE_OK);
    char text[DIALOG_ITEM_BUFFER];
    text_list_get(dialog_entry_list, text, 0);
    EXPECT_STREQ(text, "");
}

TEST_F(MessageBoxRun, BadTextsStillGiveAWorkingBox) {
    // The cases keep only pointers into this string, so it has to live as long as they do.
    const std::string long_text(20000, 'W');  // longer than the box's whole text buffer
    struct Case {
        const char* name;
        const char* title;
        const char* text;
    } cases[] = {
        {"no texts", nullptr, nullptr},
        {"a long title", long_text.c_str(), "x\xAC"},
        {"a long text", "T", long_text.c_str()},
        {"a title with '$'", "a$b$c", "x\xAC"},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = {{280, 270, 1, 0, {}}};  // over the second button
        use_script(script);
        // A result of 2 shows that the second button still stands in its place and works, whatever
        // the texts were. '$' separates the items in a dialog's texts, which makes a title
        // containing it a case of its own.
        EXPECT_EQ(message_box(c.title, c.text, MESSAGE_YES_NO), 2) << c.name;
    }
}

}  // namespace
