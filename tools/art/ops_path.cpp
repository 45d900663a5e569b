// Footpaths one cell wide: earth along lines from the cell centre to the
// named sides, with a ragged rim; neighbouring path tiles meet exactly.
#include "tools/art/art_ops.h"

#include "tools/art/ground_texture.h"
#include "tools/art/noise.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float CENTRE = 15.5f;
constexpr float HALF_WIDTH = 9.0f;

// Distance from (x, y) to the segment from the centre to (ex, ey).
float segment_distance(float x, float y, float ex, float ey) {
    float dx = ex - CENTRE, dy = ey - CENTRE;
    float t = ((x - CENTRE) * dx + (y - CENTRE) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(x - (CENTRE + t * dx), y - (CENTRE + t * dy));
}

}  // namespace

// path SIDES: SIDES is any of the letters n, e, s, w (for example "ew" for a
// straight path across, "nesw" for a crossing).
void op_path(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    const char* sides = step_word(step, 0);
    if (*sides == '\0' || std::strspn(sides, "nesw") != std::strlen(sides)) {
        art_fail(ctx, "path: sides must be letters of nesw, got '%s'", sides);
        return;
    }
    Canvas earth = dirt_texture(ctx, 5);
    Rgb rim = art_colour(ctx, "dirt_rim");
    Rgb verge = art_colour(ctx, "grass_dark");
    Rgb verge_deep = art_colour(ctx, "grass_deep");
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = 1e9f;
            // Segments reach past the side so the straight part meets the neighbour.
            if (std::strchr(sides, 'n'))
                d = std::fmin(d, segment_distance(px, py, CENTRE, -8.0f));
            if (std::strchr(sides, 's'))
                d = std::fmin(d, segment_distance(px, py, CENTRE, 40.0f));
            if (std::strchr(sides, 'w'))
                d = std::fmin(d, segment_distance(px, py, -8.0f, CENTRE));
            if (std::strchr(sides, 'e'))
                d = std::fmin(d, segment_distance(px, py, 40.0f, CENTRE));
            d += (smooth_noise(x, y, 4, TILE_PX, 77) - 0.5f) * 3.0f;
            if (d < HALF_WIDTH - 1.2f)
                canvas_put(c, x, y, canvas_get(earth, x, y));
            else if (d < HALF_WIDTH)
                canvas_put(c, x, y, rim);
            else if (d < HALF_WIDTH + 0.8f)
                canvas_put(c, x, y, verge_deep);
            else if (d < HALF_WIDTH + 1.8f && ((x + y) & 1) == 0)
                canvas_put(c, x, y, verge);
        }
}
