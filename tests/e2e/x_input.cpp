// xdotool calls, each bounded in time.
#include "tests/e2e/x_input.h"

#include "tests/e2e/process.h"

#include <chrono>
#include <cstdio>

// Drives a window on a given X display by running xdotool once per request and taking exit status
// 0 as success. The callers pass the display to every call, and no state is kept between calls.
// The window search repeats until its deadline, which is checked only between tries.
std::string find_game_window(const std::string& display, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        std::string out;
        if (run_tool({"xdotool", "search", "--name", "^Pelmira$"}, display_env(display), 2000, &out) == 0) {
            // With several matches, one id per line, the first line is taken.
            std::string id = out.substr(0, out.find('\n'));
            if (!id.empty())
                return id;
        }
        sleep_ms(50);
    }
    return "";
}

bool focus_window(const std::string& display, const std::string& window) {
    const auto env = display_env(display);
    // The focus call runs only if the pointer move succeeded.
    return run_tool({"xdotool", "mousemove", "320", "240"}, env, 2000) == 0 &&
           run_tool({"xdotool", "windowfocus", window}, env, 2000) == 0;
}

bool hold_key(const std::string& display, const std::string& keysym, int hold_ms) {
    // One xdotool run, so that starting a second one does not lengthen the hold.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", hold_ms / 1000.0);
    // The time limit grows with the hold, since xdotool sleeps through it: a 40 ms hold gets 3040
    // ms.
    return run_tool({"xdotool", "keydown", "--delay", "0", keysym, "sleep", seconds, "keyup", "--delay", "0", keysym},
                    display_env(display), hold_ms + 3000) == 0;
}

bool move_pointer(const std::string& display, int x, int y) {
    return run_tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, display_env(display), 2000) == 0;
}

bool click_at(const std::string& display, int x, int y, int hold_ms) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", hold_ms / 1000.0);
    return run_tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep",
                     seconds, "mouseup", "1"},
                    display_env(display), hold_ms + 3000) == 0;
}

bool type_text(const std::string& display, const std::string& text) {
    // Twice the 30 ms typing delay per byte plus 3 s: 10 bytes take about 300 ms and may use 3600.
    const int limit = 3000 + 60 * static_cast<int>(text.size());
    return run_tool({"xdotool", "type", "--delay", "30", "--", text}, display_env(display), limit) == 0;
}
