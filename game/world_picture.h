// The world's picture without players that clear_and_draw_world keeps
// between frames.
#pragma once

// Frees the kept picture; the next frame draws the world whole.
void release_world_picture();

// How many times the kept picture has been drawn whole since start-up.
int world_picture_draws();
// How many times it has been moved with the view instead, only the strips the
// view uncovered drawn.
int world_picture_shifts();
