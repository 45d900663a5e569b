// The step that draws a hand-made pixel map from data/sprites.
#include "tools/art/art_ops.h"

#include <memory>
#include <string_view>

// sprite NAME X Y [mirror]: pixel map NAME with its top-left at (X, Y).
void op_sprite(ArtContext& ctx, Canvas& c, const ArtStep& step) {
    auto map = std::make_unique<PixelMap>();
    if (!art_pixel_map(ctx, step_word(step, 0), *map))
        return;
    int x = step_int(ctx, step, 1, 0, -CANVAS_MAX_W, CANVAS_MAX_W);
    int y = step_int(ctx, step, 2, 0, -CANVAS_MAX_H, CANVAS_MAX_H);
    pixel_map_draw(c, *map, x, y, std::string_view(step_word(step, 3)) == "mirror");
}
