// The chat line: the typed text becomes the local chat and a console line.
#include "game/chat_line.h"

#include "game/console.h"
#include "game/frame_state.h"
#include "game/game_dialogs.h"
#include "ui/dialog_runner.h"
#include "ui/text_list.h"
#include "world/world.h"

#include <allegro.h>

namespace {

void (*chat_sent_hook)(const char* text) = nullptr;

}  // namespace

void set_chat_sent_hook(void (*hook)(const char* text)) {
    chat_sent_hook = hook;
}

void chat_key_step() {
    if (take_presses(frame_state.play_keys, KEY_T) == 0)
        return;
    const int result = run_dialog_form(CHAT_DIALOG);
    if (result == CHAT_CANCEL || result == DIALOG_CLOSED)
        return;
    PlayerRecord& me = player(1);
    // Field 0; the field holds at most 36 characters, and chat has room for them.
    text_list_get(dialog_entry_list, me.chat, 0);
    console_add(me.chat);
    if (chat_sent_hook != nullptr)
        chat_sent_hook(me.chat);
}
