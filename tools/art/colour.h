// Colour arithmetic for shading: mixing, brightening and darkening.
#pragma once

#include "tools/art/canvas.h"

// a when t is 0, b when t is 1, in between otherwise (t is clamped).
Rgb rgb_mix(Rgb a, Rgb b, float t);
// Each channel times `factor`, clamped to 0..255.
Rgb rgb_scale(Rgb c, float factor);
Rgb rgb_make(int r, int g, int b);
