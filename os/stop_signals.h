// SIGINT and SIGTERM turned into a flag: the one signal helper of the game
// and the headless programs. The handler only raises the flag; the program's
// own loops look at it and end in their usual orderly way.
#pragma once

#include <atomic>

// What an interrupted sleep or read does once the handler has run.
enum class SignalRestart {
    RESTART,  // goes on (the game: its loops look at the flag every frame)
    CUT,      // returns early, so a loop asleep sees the stop at once
};

// Installs handlers for SIGINT and SIGTERM that store 1 into `flag`, which
// must live as long as the process. A later call moves them to another flag.
void raise_on_stop_signals(std::atomic<int>* flag, SignalRestart restart);
