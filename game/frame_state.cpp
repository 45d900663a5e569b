// The game's one frame state.
#include "game/frame_state.h"

// Defines the one frame state; the references below are bound to its members, so either spelling
// reads and writes the same storage.
FrameState frame_state;
int& console_visible = frame_state.console_visible;
std::atomic<int>& quit_requested = frame_state.quit_requested;
int& anim_counter = frame_state.local_walker.anim_counter;
int& walk_dir = frame_state.local_walker.walk_dir;
int& facing_overlay = frame_state.local_walker.facing_overlay;
int& editor_active = frame_state.editor_active;
