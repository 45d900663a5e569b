// xdotool calls, each bounded in time.
#include "tests/e2e/x_input.h"

#include "tests/e2e/process.h"

#include <chrono>
#include <cstdio>

std::string find_game_window(const std::string& display, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        std::string out;
        if (run_tool({"xdotool", "search", "--name", "^Pelmira$"}, display_env(display), 2000, &out) == 0) {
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
    return run_tool({"xdotool", "mousemove", "320", "240"}, env, 2000) == 0 &&
           run_tool({"xdotool", "windowfocus", window}, env, 2000) == 0;
}

bool hold_key(const std::string& display, const std::string& keysym, int hold_ms) {
    // One xdotool run, so that starting a second one does not lengthen the hold.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", hold_ms / 1000.0);
    return run_tool({"xdotool", "keydown", "--delay", "0", keysym, "sleep", seconds, "keyup", "--delay", "0", keysym},
                    display_env(display), hold_ms + 3000) == 0;
}
