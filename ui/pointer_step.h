// The mouse pointer's own timer started in step with the program's 10 ms
// tick. While the pointer shows, Allegro moves it from a 10 ms timer that
// show_mouse starts anew each time; a timer starts counting from the timer
// thread's last pass. Shown right after a pass of the tick, the two timers
// fall due together and the timer thread wakes once for both instead of
// twice per period.
#pragma once

#include <allegro.h>

#include <cstdint>

// Called by the tick on Allegro's timer thread, after its own work.
void pointer_step_tick();
// Whether a tick calls pointer_step_tick: the program turns it on once the
// tick is installed and off before the tick is removed.
void pointer_step_use(bool on);
// The number of ticks seen so far.
std::uint32_t pointer_step_ticks();
// Waits for the next tick, at most `ms` milliseconds; returns at once while
// no tick is in use.
constexpr int POINTER_STEP_WAIT_MS = 25;  // two and a half periods of the tick
void pointer_step_wait(int ms);
// show_mouse(on) right after the next tick (waiting at most
// POINTER_STEP_WAIT_MS); show_mouse(nullptr) at once.
void show_pointer_in_step(BITMAP* on);
