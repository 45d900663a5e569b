// The game's four dialogs run with scripted clicks: every button gives its
// result, and the name and chat fields take typed text.
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/scripted_input.h"
#include "ui/dialog_runner.h"
#include "game/game_dialogs.h"
#include "ui/text_list.h"
#include "ui/widgets.h"

#include <string>

namespace {

using GameDialogs = DialogTest;

std::string item(const DialogForm& form, int n) {
    char text[DIALOG_ITEM_BUFFER];
    text_list_get(form.texts.data(), form.texts.size(), text, sizeof text, n);
    return text;
}

TEST_F(GameDialogs, EveryButtonGivesItsResult) {
    struct Case {
        const char* name;
        const DialogForm* form;
        int x, y;  // a point inside the button, relative to the frame's corner
        int result;
        const char* caption;  // the button's text item
    } cases[] = {
        {"Start Game", &MAIN_MENU_DIALOG, 70, 30, MAIN_MENU_START, "Start Game"},
        {"Quit", &MAIN_MENU_DIALOG, 70, 70, MAIN_MENU_QUIT, "Quit"},
        {"name OK", &NAME_DIALOG, 60, 80, NAME_OK, "OK"},
        {"Continue", &PAUSE_DIALOG, 75, 35, PAUSE_CONTINUE, "Continue"},
        {"Level Editor", &PAUSE_DIALOG, 75, 85, PAUSE_LEVEL_EDITOR, "Level Editor"},
        {"Network, third from the top", &PAUSE_DIALOG, 75, 135, PAUSE_NETWORK, "Network"},
        {"Quit, at the bottom", &PAUSE_DIALOG, 75, 185, PAUSE_QUIT, "Quit"},
        {"Send", &CHAT_DIALOG, 60, 80, CHAT_SEND, "Send"},
        {"Cancel", &CHAT_DIALOG, 180, 80, CHAT_CANCEL, "Cancel"},
    };
    for (const Case& c : cases) {
        Script script;
        script.steps = {{c.form->x1 + c.x, c.form->y1 + c.y, 1, 0, {}}};
        use_script(script);
        EXPECT_EQ(run_dialog_form(*c.form), c.result) << c.name;
        EXPECT_EQ(item(*c.form, c.result), c.caption) << c.name;
    }
}

TEST_F(GameDialogs, TitlesFramesAndLabels) {
    struct Case {
        const DialogForm* form;
        const char* title;
        int x1, y1, x2, y2;
        const char* label;  // item 1 for the dialogs with a label, without its LABEL_END
    } cases[] = {
        {&MAIN_MENU_DIALOG, "Main Menu", 50, 50, 190, 150, nullptr},
        {&NAME_DIALOG, "Enter name", 100, 100, 450, 220, "Please enter your name:"},
        {&PAUSE_DIALOG, "Paused", 50, 50, 200, 275, nullptr},
        {&CHAT_DIALOG, "Send message", 200, 200, 500, 360, "Enter message:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item(*c.form, 0), c.title);
        EXPECT_EQ(c.form->x1, c.x1);
        EXPECT_EQ(c.form->y1, c.y1);
        EXPECT_EQ(c.form->x2, c.x2);
        EXPECT_EQ(c.form->y2, c.y2);
        if (c.label != nullptr) {
            EXPECT_EQ(item(*c.form, 1), std::string(c.label) + "\xAC") << c.title;
            EXPECT_EQ(label_size(item(*c.form, 1).c_str()).width,
                      8 * static_cast<int>(std::string(c.label).size()) + 6)
                << c.title;
        }
    }
}

TEST_F(GameDialogs, NameAndChatFieldsTakeTheTypedText) {
    for (const DialogForm* form : {&NAME_DIALOG, &CHAT_DIALOG}) {
        // Field 0 has the focus from the start: the typed keys go there, one
        // per pass, and the confirming button ends the dialog.
        Script script;
        ScriptStep typing;
        for (char c : std::string("Ann Lee"))
            typing.keys.push_back(char_key(c));
        script.steps = {typing, {}, {}, {}, {}, {}, {}, {}};
        const int ok = form == &NAME_DIALOG ? NAME_OK : CHAT_SEND;
        script.steps.push_back({form->x1 + 60, form->y1 + 80, 1, 0, {}});
        use_script(script);
        EXPECT_EQ(run_dialog_form(*form), ok);
        char text[37];
        text_list_get(dialog_entry_list, text, 0);
        EXPECT_STREQ(text, "Ann Lee");
    }
}

}  // namespace
