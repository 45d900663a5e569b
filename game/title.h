// The title picture faded in from white and back out to white.
#pragma once

constexpr int FADE_STEPS = 25;

// Draws the title at one light level (255 = white, 0 = the picture) into the
// back buffer and copies it to the screen.
void show_title_at(int level);

// Light levels 255, 245, ..., 15.
void fade_title_in();
// Light levels 5, 15, ..., 245.
void fade_title_out();
