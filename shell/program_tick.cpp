// The 10 ms callback: the network tick and the pointer's step.
#include "shell/program_tick.h"

#include "netplay/network_tick.h"
#include "ui/pointer_step.h"

void program_tick() {
    network_tick();
    pointer_step_tick();
}
