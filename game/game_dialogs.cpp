// Layouts, texts and frames of the game's four dialogs.
#include "game/game_dialogs.h"

#include <cstdint>

namespace {

// Label texts end with LABEL_END (0xAC), written as its own literal so the
// escape cannot run into the following characters.
constexpr char MAIN_MENU_TEXTS[] = "Main Menu$Start Game$Quit$";
constexpr std::int32_t MAIN_MENU_LAYOUT[] = {
    WIDGET_BUTTON, 1, 20, 20,  //
    WIDGET_BUTTON, 2, 20, 60,  //
    LAYOUT_END,
};

constexpr char NAME_TEXTS[] = "Enter name$Please enter your name:" "\xAC" "$OK$";
constexpr std::int32_t NAME_LAYOUT[] = {
    WIDGET_LABEL,  1, 5,  20,  //
    WIDGET_FIELD,  5, 40,      //
    WIDGET_BUTTON, 2, 10, 70,  //
    LAYOUT_END,
};

constexpr char PAUSE_TEXTS[] = "Paused$Continue$Level Editor$Quit$Network$";
constexpr std::int32_t PAUSE_LAYOUT[] = {
    WIDGET_BUTTON, 1, 25, 25,   //
    WIDGET_BUTTON, 2, 25, 75,   //
    WIDGET_BUTTON, 3, 25, 175,  //
    WIDGET_BUTTON, 4, 25, 125,  //
    LAYOUT_END,
};

constexpr char CHAT_TEXTS[] = "Send message$Enter message:" "\xAC" "$Send$Cancel$";
constexpr std::int32_t CHAT_LAYOUT[] = {
    WIDGET_LABEL,  1, 10,  20,  //
    WIDGET_FIELD,  10, 40,      //
    WIDGET_BUTTON, 2, 10,  70,  //
    WIDGET_BUTTON, 3, 130, 70,  //
    LAYOUT_END,
};

}  // namespace

constinit const DialogForm MAIN_MENU_DIALOG = {MAIN_MENU_LAYOUT, MAIN_MENU_TEXTS, 50, 50, 190, 150};
constinit const DialogForm NAME_DIALOG = {NAME_LAYOUT, NAME_TEXTS, 100, 100, 450, 220};
constinit const DialogForm PAUSE_DIALOG = {PAUSE_LAYOUT, PAUSE_TEXTS, 50, 50, 200, 275};
constinit const DialogForm CHAT_DIALOG = {CHAT_LAYOUT, CHAT_TEXTS, 200, 200, 500, 360};
