// The game's own dialogs: main menu, name entry, pause menu and chat line,
// each a layout, its texts and its frame, with the results they return.
#pragma once

#include "ui/dialog_form.h"

// "Main Menu": "Start Game" [1] above "Quit" [2].
extern const DialogForm MAIN_MENU_DIALOG;
constexpr int MAIN_MENU_START = 1;
constexpr int MAIN_MENU_QUIT = 2;

// "Enter name": a label, the name field [1] (field 0) and "OK" [2].
extern const DialogForm NAME_DIALOG;
constexpr int NAME_OK = 2;

// "Paused": "Continue" [1], "Level Editor" [2], "Network" [4], "Quit" [3],
// top to bottom.
extern const DialogForm PAUSE_DIALOG;
constexpr int PAUSE_CONTINUE = 1;
constexpr int PAUSE_LEVEL_EDITOR = 2;
constexpr int PAUSE_QUIT = 3;
constexpr int PAUSE_NETWORK = 4;

// "Send message": a label, the message field [1] (field 0), "Send" [2] and
// "Cancel" [3].
extern const DialogForm CHAT_DIALOG;
constexpr int CHAT_SEND = 2;
constexpr int CHAT_CANCEL = 3;
