// The frame's state: what the game carries from one frame to the next. All
// of it is written on the main thread (by the frame loop's steps, the start
// menu, the map editor); nothing here is touched by the timer thread.
#pragma once

#include "ui/press_latch.h"
#include "world/movement.h"

#include <atomic>

struct FrameState {
    int console_visible = 0;             // the console panel is drawn while 1
    std::atomic<int> quit_requested{0};  // the frame loop ends when 1
    Movement local_walker;               // player 1's movement, at its start values before the first frame
    int editor_active = 0;               // 1 while the map editor runs: the renderer draws its marker
    PressReader play_keys;               // the frame's keys (pause, chat, position, console), begun at game set-up
};

extern FrameState frame_state;
// The names the rest of the game uses for its parts.
extern int& console_visible;
extern std::atomic<int>& quit_requested;
extern int& anim_counter;    // 0 to 5, paces the walk frames
extern int& walk_dir;        // direction code of the last frame with an arrow key down
extern int& facing_overlay;  // 9 to 20: the global item drawn as the overlay
extern int& editor_active;
