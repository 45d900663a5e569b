// Shaded shapes shared by the drawing steps: lit blobs (leaves, stones,
// bushes), filled ellipses, lines and dithered shadows.
#pragma once

#include "tools/art/canvas.h"

#include <cstdint>

// Four tones from dark to light; a lit shape picks one per pixel.
struct Tones {
    Rgb t[4];
};

// An ellipse lit from the top left like a sphere, its tone chosen by
// ordered dither; `grain` (0..1) adds seeded roughness to the light.
void lit_blob(Canvas& c, float cx, float cy, float rx, float ry, const Tones& tones, float grain, uint32_t seed);
void fill_ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour);
// A straight line one pixel wide.
void draw_line(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour);
// A half-tone ellipse: every other pixel inside becomes `colour`, the rest
// is left as it was (on a masked tile: a shadow that lets the ground show).
void dither_ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour);
// Pixels of the canvas that are not mask and touch a mask pixel (or the
// edge, when `edge_counts`) become `colour`: a one-pixel outline inside.
void outline_inside(Canvas& c, Rgb colour, bool edge_counts);
// Every non-mask pixel next to the shape but outside it becomes `colour`.
void outline_outside(Canvas& c, Rgb colour);
