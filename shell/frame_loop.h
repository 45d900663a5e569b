// The frame loop: one frame every 33 ms, each frame a fixed order of steps,
// until quit_requested (game/frame_state.h) is 1. A frame that would show
// what the screen shows already is neither drawn nor presented.
#pragma once

// Steps 1 to 11 of a frame: layer flags, clear, movement, world, overlay, the
// play keys with the pause menu and the chat line, the close request and the
// console panel, all into the back buffer. With `may_skip`, a frame whose
// record (game/frame_view.h) equals that of the last finished one draws
// nothing and returns 0: the back buffer still holds that picture. A scene
// left out is put back before a dialog opens or the console changes, so
// every picture finished is the one drawing it all would give. Returns 1
// when the back buffer holds a new picture to present.
int frame_step(bool may_skip);
// frame_step(false): every step drawn.
void draw_frame();
// Frees the frame loop's copy of the last scene; the next frame draws whole.
void frame_loop_release();

// Frame step: keypad - switches the console panel once per press.
void console_key_step();
// Frame step: keypad * prints the local position into the console once per press.
void position_key_step();

// Runs frames until quit_requested is 1.
void run_frame_loop();
