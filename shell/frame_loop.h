// The frame loop: one frame every 33 ms, each frame a fixed order of steps,
// until quit_requested (game/frame_state.h) is 1.
#pragma once

// Steps 1 to 11 of a frame: layer flags, clear, movement, world, overlay, the
// play keys with the pause menu and the chat line, the close request and the
// console panel, all into the back buffer.
void draw_frame();

// Frame step: keypad - switches the console panel once per press.
void console_key_step();
// Frame step: keypad * prints the local position into the console once per press.
void position_key_step();

// Runs frames until quit_requested is 1.
void run_frame_loop();
