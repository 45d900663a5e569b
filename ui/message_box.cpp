// The message box's layout for each button set, and running it.
#include "ui/message_box.h"

#include "ui/dialog_runner.h"
#include "ui/text_list.h"

// The label takes 4 words and two buttons take 8, so one LAYOUT_END word is left of
// MESSAGE_LAYOUT_WORDS. A button set that adds a record needs a larger array.
void message_box_build(MessageBoxDialog& box, const char* title, const char* text, int buttons) {
    text_list_blank(box.texts, sizeof box.texts, MESSAGE_TEXTS_ITEMS);
    text_list_set(title != nullptr ? title : "", box.texts, 0);
    text_list_set(text != nullptr ? text : "", box.texts, 1);

    auto& l = box.layout;
    // Filling everything first ends the layout wherever the records stop: after word 11 with two
    // buttons, after word 7 with one.
    l.fill(LAYOUT_END);
    l[0] = WIDGET_LABEL;
    l[1] = 1;
    l[2] = 10;
    l[3] = 25;
    if (buttons == MESSAGE_YES_NO || buttons == MESSAGE_OK_CANCEL) {
        text_list_set(buttons == MESSAGE_YES_NO ? "Yes" : "OK", box.texts, 2);
        text_list_set(buttons == MESSAGE_YES_NO ? "No" : "Cancel", box.texts, 3);
        const std::int32_t two[] = {WIDGET_BUTTON, 2, 25, 163, WIDGET_BUTTON, 3, 175, 163};
        for (int i = 0; i < 8; i++)
            l[4 + i] = two[i];
    } else {
        text_list_set("OK", box.texts, 2);
        const std::int32_t one[] = {WIDGET_BUTTON, 2, 100, 163};
        for (int i = 0; i < 4; i++)
            l[4 + i] = one[i];
    }
}

int message_box(const char* title, const char* text, int buttons) {
    // Lives on the stack for the whole modal run, since run_dialog is handed the layout and texts
    // held here.
    MessageBoxDialog box;
    message_box_build(box, title, text, buttons);
    return run_dialog(box.layout, box.texts, MESSAGE_X1, MESSAGE_Y1, MESSAGE_X2, MESSAGE_Y2);
}
