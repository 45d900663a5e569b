// The pause menu, opened from the frame loop while F12 is down.
#pragma once

// Frame step: with key[KEY_F12] down, runs the "Paused" dialog over the
// frozen game picture and acts on its result. Read in every frame, so a
// held F12 opens the menu again in the next frame.
void pause_menu_step();
