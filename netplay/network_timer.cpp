// The network tick's timer, installed while a network game runs.
#include "netplay/network_timer.h"

#include "netplay/network_tick.h"

#include <allegro.h>

namespace {

int allegro_install(void (*callback)(), int period_ms) { return install_int(callback, period_ms); }
void allegro_remove(void (*callback)()) { remove_int(callback); }
constexpr TimerCalls ALLEGRO_CALLS = {allegro_install, allegro_remove};

// remove() goes through whichever table is current, so swap tables only while no timer is
// installed.
const TimerCalls* calls = &ALLEGRO_CALLS;
bool in_use = false;
bool installed = false;

int install() {
    // A refused install leaves `installed` false, so remove() then does nothing.
    if (calls->install(network_tick, NETWORK_TICK_PERIOD_MS) != 0)
        return -1;
    installed = true;
    return 0;
}

void remove() {
    if (!installed)
        return;
    calls->remove(network_tick);
    installed = false;
}

}  // namespace

void network_timer_calls(const TimerCalls* given) { calls = given != nullptr ? given : &ALLEGRO_CALLS; }

int network_timer_use(bool on) {
    if (!on) {
        remove();
        in_use = false;
        return 0;
    }
    // A trial run: `in_use` turns true only after an install has succeeded, and the timer itself
    // waits for network_timer_follow.
    if (install() != 0)
        return -1;
    remove();
    in_use = true;
    return 0;
}

int network_timer_follow(bool game_running) {
    // Stops a second install of a running timer. After a refused install the two still differ, so
    // the next call tries again.
    if (!in_use || game_running == installed)
        return 0;
    if (!game_running) {
        remove();
        return 0;
    }
    return install();
}
