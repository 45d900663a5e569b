// The 10 ms timer that runs the network tick on Allegro's timer thread. It
// is installed only while a network game runs: the tick does nothing
// without one, and a timer that fires for nothing wakes an idle game a
// hundred times a second.
#pragma once

// Whether the program runs the timer at all; called by start-up and
// shut-down on the main thread. Turning it on installs the timer once to
// see that it can be had and removes it again (0, or -1 when it cannot be
// installed); turning it off removes it. Left off (tests that drive the
// set-up with hooks of their own), network_timer_follow does nothing.
int network_timer_use(bool on);

// On the main thread: installs the timer while `game_running`, removes it
// otherwise (it stays as it is when it already matches). 0, or -1 when it
// could not be installed (the frame loop's own tick then still runs the
// game once a frame).
int network_timer_follow(bool game_running);

// How the timer is installed and removed: Allegro's install_int and
// remove_int unless a test gives calls of its own (nullptr: Allegro's).
struct TimerCalls {
    int (*install)(void (*callback)(), int period_ms);  // 0, or non-zero when refused
    void (*remove)(void (*callback)());
};
// The callback is network_tick (netplay/network_tick.h), on Allegro's timer
// thread.
void network_timer_calls(const TimerCalls* calls);
