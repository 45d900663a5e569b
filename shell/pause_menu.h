// The pause menu, opened from the frame loop by a press of F12.
#pragma once

// Frame step: after a press of KEY_F12, runs the "Paused" dialog over the
// frozen game picture and acts on its result. A press opens the menu once,
// however long F12 is held.
void pause_menu_step();
