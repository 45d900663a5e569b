// The start menu driven with xdotool and watched on the live screen.
#include "tests/e2e/start_menu_driver.h"

#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/font_text.h"
#include "tests/e2e/wait_until.h"
#include "tests/e2e/x_input.h"

// Takes the menu step by step, going on only when the live screen shows that the last step worked:
// main menu seen, name entry opened, name readable in its field, entry closed. The first step to
// fail returns its own message, and the waits also end early once the game stops running.
std::string pass_start_menu(const std::string& display, const LiveScreen& live, Process& game,
                            const std::string& name) {
    auto running = [&] { return game.running(); };
    if (!wait_until([&] { return frame_shown(live, MAIN_MENU_FRAME); }, running, 15000))
        return "the main menu never showed";
    sleep_ms(1000);
    if (!click_until(display, START_GAME_BUTTON.x, START_GAME_BUTTON.y, [&] { return frame_shown(live, NAME_FRAME); },
                     running))
        return "\"Start Game\" did not open the name entry";
    // An empty name skips the typing, but the field check below still runs.
    if (!name.empty() && !type_text(display, name))
        return "xdotool could not type";
    move_pointer(display, PARK_X, PARK_Y);
    const Rgb white{255, 255, 255};
    // xdotool may return before the game has drawn the keys, so "OK" waits for the text.
    if (!wait_until([&] { return text_mismatches(live, NAME_TEXT.x, NAME_TEXT.y, name, white, FIELD_CHARS) == 0; },
                    running, 5000))
        return "the name field never showed \"" + name + "\"";
    if (!click_until(display, NAME_OK_BUTTON.x, NAME_OK_BUTTON.y, [&] { return !frame_shown(live, NAME_FRAME); },
                     running))
        return "\"OK\" did not close the name entry";
    return "";
}
