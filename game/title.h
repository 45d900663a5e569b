// The title picture faded in from white and back out to white.
#pragma once

constexpr int FADE_STEPS = 25;
constexpr int TITLE_FADED_IN_LEVEL = 15;  // the last level of the fade-in

// Draws the title at one light level (255 = white, 0 = the picture) into the
// back buffer.
void draw_title_at(int level);
// draw_title_at, then presents the back buffer under `tag`.
void show_title_at(int level, const char* tag);

// Light levels 255, 245, ..., 15.
void fade_title_in();
// Light levels 5, 15, ..., 245.
void fade_title_out();
