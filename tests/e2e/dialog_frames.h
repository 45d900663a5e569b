// The game's dialogs as the screen shows them: their frames, points inside
// their controls and where their fields write text, and a check of a frame
// at its corners in any picture (a screenshot or the live screen).
#pragma once

#include "tests/e2e/screen.h"

struct ScreenFrame {
    int x1, y1, x2, y2;  // both corners inclusive
};
constexpr ScreenFrame MAIN_MENU_FRAME{50, 50, 190, 150};
constexpr ScreenFrame NAME_FRAME{100, 100, 450, 220};
constexpr ScreenFrame PAUSE_FRAME{50, 50, 200, 275};
constexpr ScreenFrame CHAT_FRAME{200, 200, 500, 360};

struct ScreenPoint {
    int x, y;
};
constexpr ScreenPoint START_GAME_BUTTON{120, 85}, MAIN_QUIT_BUTTON{120, 125};
constexpr ScreenPoint NAME_OK_BUTTON{160, 185};
constexpr ScreenPoint CONTINUE_BUTTON{125, 90}, PAUSE_QUIT_BUTTON{125, 240};
constexpr ScreenPoint SEND_BUTTON{260, 285}, CANCEL_BUTTON{380, 285};
// A field at (x, y) writes its text at (x + 3, y + 5).
constexpr ScreenPoint NAME_TEXT{108, 145}, CHAT_TEXT{213, 245};
constexpr int FIELD_CHARS = 36;

// The black outer frame pixel at both corners, the dark grey one inside it
// and the light grey one inside that.
template <typename Picture>
bool frame_shown(const Picture& p, ScreenFrame f) {
    const Rgb black{0, 0, 0}, dark{90, 90, 90}, light{180, 180, 180};
    return near(p.at(f.x1, f.y1), black) && near(p.at(f.x2, f.y2), black) &&
           near(p.at(f.x1 + 1, f.y1 + 1), dark) && near(p.at(f.x2 - 1, f.y2 - 1), dark) &&
           near(p.at(f.x1 + 2, f.y1 + 2), light) && near(p.at(f.x2 - 2, f.y2 - 2), light);
}
