// A scripted dialog input: a list of steps, each the mouse and key state in
// force from one wait of a dialog to the next. As a step comes into force
// its changes are fed to the press latch as Allegro's callbacks would feed
// them (a button or key that goes down is a press, one that comes up a
// release), its queued keys are typed (queued for readkey and latched as a
// quick press each) and its quick clicks are latched; the script's own clock
// is the latch's. The seam records what the runner asked of it.
#pragma once

#include "ui/dialog_input.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <utility>
#include <vector>

constexpr int SCRIPT_STEP_MS = 33;  // a step lasts one frame unless it says otherwise

struct ScriptStep {
    int mouse_x = 0;
    int mouse_y = 0;
    int mouse_b = 0;          // button bits held: bit 0 the left button
    int tilde = 0;            // KEY_TILDE held
    std::vector<int> keys;    // typed as the step begins (readkey values)
    int closing = 0;          // the program's close request
    std::set<int> held{};     // other keys held, by scan code (modifiers pressed first)
    std::vector<std::pair<int, int>> clicks{};  // quick left clicks at these points as the step begins
    int ms = SCRIPT_STEP_MS;  // how long the step lasts
};

struct Script {
    std::vector<ScriptStep> steps;
    // Whether what is held when the script comes into use stays down (a hold
    // that goes on from an earlier script); else it is released first.
    bool continues = false;
    std::vector<int> keys_before_open;  // queued before the dialog opens
    int fail_create_bitmap = 0;
    // Called at every present with the picture and the pass number (from 0).
    std::function<void(BITMAP*, int)> on_present;

    // What happened.
    int passes = 0;       // presents
    int waits = 0;        // waits for input, each of which ends a step
    std::vector<int> wait_ms;  // how long each wait would have lasted at most
    int keys_read = 0;    // readkey calls
    int pointer_shown = 0;
    int pointer_hidden_at_present = 1;  // stays 1 while every present came with the pointer hidden
    int ran_out = 0;      // a wait past the last step, or a runner that never waits: KEY_TILDE is then pressed
    int openings = 0;     // dialogs opened since use_script
    std::deque<int> queue;

    // Internal: the step in force, whether it has been fed, and what the
    // runner did since it came into force.
    std::size_t step = 0;
    int step_fed = 0;
    int presented = 0;  // presents in this step
    int looks = 0;      // looks at the input in this step
    int dialog_in_step = 0;  // a dialog ran in this step
};

// Puts the script's table and clock in use until set_dialog_input(nullptr)
// (the clock stays; the script must outlive its use).
void use_script(Script& script);

// The script clock's time now (the latch's clock while a script is in use).
std::uint32_t script_now();

// Readkey values: a character key and a key by scan code alone.
int char_key(char c);
int scan_key(int scancode, int character = 0);

// Feeding the latch directly, as Allegro's keyboard callback would, at the
// script clock's time; the key state array follows (the movement step reads it).
void press_key(int scancode);
void release_key(int scancode);
// A press and release of a key at once, as a 1 ms tap is latched.
void tap_key(int scancode);
// Every key and button up, fed to the latch as releases; key[] cleared.
void release_everything();
