// The frame loop: one frame every 33 ms, each frame a fixed order of steps.
#pragma once

#include <atomic>

constexpr int FRAME_PERIOD_MS = 33;
constexpr int FRAME_WAIT_LIMIT_MS = 200;  // the wait gives up if the timer stalls
// The wait sleeps in one go until this long before the flag is due, then
// polls it every millisecond.
constexpr int FRAME_WAKE_EARLY_MS = 3;

extern int console_visible;              // the console panel is drawn while 1
extern std::atomic<int> quit_requested;  // the loop ends when 1

// Steps 1 to 11 of a frame: layer flags, clear, movement, world, overlay, the
// play keys with the pause menu and the chat line, the close request and the
// console panel, all into the back buffer.
void draw_frame();

// Frame step: keypad - switches the console panel, in every frame it is down.
void console_key_step();
// Frame step: keypad * prints the local position into the console.
void position_key_step();

// Milliseconds the wait may sleep before it starts polling, when the flag
// was last seen rising `since_ms` ago; -1 when that is not known (the flag
// was already up when the last wait began).
int frame_sleep_ahead_ms(int since_ms);

// Waits for frame_ready (one sleep while it is surely not due, then polling
// with rest(1), bounded in time), clears it and sets the frame timer's
// period to 33 ms.
void wait_for_frame();

// Runs frames until quit_requested is 1.
void run_frame_loop();
