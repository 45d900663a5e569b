// A scripted dialog input: each pass of a dialog, with the pause after it,
// sees one step of mouse and key state; the seam records what the runner
// asked of it.
#pragma once

#include "ui/dialog_input.h"

#include <deque>
#include <functional>
#include <vector>

struct ScriptStep {
    int mouse_x = 0;
    int mouse_y = 0;
    int mouse_b = 0;
    int tilde = 0;           // key[KEY_TILDE]
    std::vector<int> keys;   // queued as this pass starts (readkey values)
    int closing = 0;         // the program's close request
};

struct Script {
    std::vector<ScriptStep> steps;
    std::vector<int> keys_before_open;  // queued before the dialog opens
    int fail_create_bitmap = 0;
    // Called at every present with the picture and the pass number (from 0).
    std::function<void(BITMAP*, int)> on_present;

    // What happened.
    int passes = 0;       // presents
    int pauses = 0;       // pauses between passes
    int slept_ms = 0;     // all the sleeps of those pauses
    int keys_read = 0;    // readkey calls
    int pointer_shown = 0;
    int pointer_hidden_at_present = 1;  // stays 1 while every present came with the pointer hidden
    int ran_out = 0;      // a pass past the last step (the seam then holds KEY_TILDE)
    std::deque<int> queue;

    // Internal: the step in force and whether its keys are queued.
    std::size_t step = 0;
    int step_started = 0;
    int passes_at_use = 0;
    int openings = 0;     // dialogs opened since use_script
    int presented = 0;
};

// Puts the script's table in use until set_dialog_input(nullptr).
void use_script(Script& script);

// Readkey values: a character key and a key by scan code alone.
int char_key(char c);
int scan_key(int scancode, int character = 0);
