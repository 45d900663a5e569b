// Colour arithmetic with clamping to the 8-bit range.
#include "tools/art/colour.h"

static uint8_t clamp_channel(float v) {
    if (v <= 0.0f)
        return 0;
    if (v >= 255.0f)
        return 255;
    // The cast cuts off the fraction, so adding a half rounds to nearest: 127.5 gives 128. Values
    // below 255 stay under 255.5 and still fit.
    return static_cast<uint8_t>(v + 0.5f);
}

Rgb rgb_mix(Rgb a, Rgb b, float t) {
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    // Channels are subtracted as int, so falling values work: 200 to 100 at t 0.25 gives 175.
    return {clamp_channel(a.r + (b.r - a.r) * t), clamp_channel(a.g + (b.g - a.g) * t),
            clamp_channel(a.b + (b.b - a.b) * t)};
}

Rgb rgb_scale(Rgb c, float factor) {
    return {clamp_channel(c.r * factor), clamp_channel(c.g * factor), clamp_channel(c.b * factor)};
}

Rgb rgb_make(int r, int g, int b) {
    return {clamp_channel(static_cast<float>(r)), clamp_channel(static_cast<float>(g)),
            clamp_channel(static_cast<float>(b))};
}
