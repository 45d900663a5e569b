// The facing overlays: darkness over the whole screen that leaves a clear
// circle around the player and a view cone toward the facing direction.
// Drawn with masked_blit, so half-darkness is an ordered dither of dark and
// mask pixels.
#include "tools/art/art_ops.h"

#include "tools/art/noise.h"

#include <cmath>

namespace {

// The player's centre on the screen and the radius that always stays clear.
constexpr float PLAYER_X = 320.0f;
constexpr float PLAYER_Y = 192.0f;
constexpr float CLEAR_RADIUS = 56.0f;
constexpr float PI = 3.14159265f;

float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

}  // namespace

// overlay ANGLE CONE DARK: facing ANGLE degrees clockwise from up; the cone
// is clear up to CONE degrees either side and fades over as many again;
// DARK is the darkness, in percent, far outside the cone.
void op_overlay(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    int angle = step_int(ctx, step, 0, 0, 0, 359);
    int cone = step_int(ctx, step, 1, 35, 5, 90);
    int dark = step_int(ctx, step, 2, 85, 0, 100);
    Rgb night = art_colour(ctx, "night");
    float facing = angle * PI / 180.0f;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float dx = x + 0.5f - PLAYER_X, dy = y + 0.5f - PLAYER_Y;
            float r = std::sqrt(dx * dx + dy * dy);
            if (r < CLEAR_RADIUS)
                continue;
            // Angle of the pixel seen from the player, clockwise from up.
            float a = std::atan2(dx, -dy);
            float off = std::fabs(std::remainder(a - facing, 2.0f * PI)) * 180.0f / PI;
            float by_angle = clamp01((off - cone) / cone);
            // Darkness grows away from the clear circle; inside the cone it
            // only closes in far away, at the screen edges.
            float near = clamp01((r - CLEAR_RADIUS) / 70.0f);
            float far = clamp01((r - 330.0f) / 160.0f) * 0.5f;
            float density = std::fmax(by_angle * near, far) * dark / 100.0f;
            if (density > dither_threshold(x, y))
                canvas_put(c, x, y, night);
        }
}
