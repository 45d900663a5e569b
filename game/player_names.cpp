// Drawing the remote players' names over the picture.
#include "game/player_names.h"

#include "game/frame_state.h"
#include "game/program.h"
#include "game/renderer.h"
#include "world/world.h"

#include <algorithm>

// Places and draws the remote players' names. draw_player_names finds each sprite's place from its
// distance to the local player and skips those off the screen; name_spot then centres the text
// above the sprite and clamps it to the screen. For a sprite at (300, 200) and a text 40 wide that
// is 300 + 16 - 20 = 296 and 200 - 3 - 8 = 189.
NameSpot name_spot(int32_t px, int32_t py, int width, int screen_w, int screen_h) {
    const int64_t x = static_cast<int64_t>(px) + CELL_SIZE / 2 - width / 2;
    const int64_t y = static_cast<int64_t>(py) - NAME_GAP - NAME_TEXT_HEIGHT;
    // For a text wider than the screen, max keeps the upper bound at 0, as clamp needs, and the
    // text starts at the left edge.
    return {static_cast<int32_t>(std::clamp<int64_t>(x, 0, std::max(0, screen_w - width))),
            static_cast<int32_t>(std::clamp<int64_t>(y, 0, screen_h - NAME_TEXT_HEIGHT))};
}

void draw_player_names() {
    if (editor_active == 1 || back_buffer == nullptr)
        return;
    const PlayerRecord& local = player(1);
    const int32_t local_x = local.x, local_y = local.y;
    const int rim = makecol(0, 0, 0);
    const int ink = makecol(255, 255, 255);
    for (int n = 2; n <= PLAYER_COUNT; n++) {
        const PlayerRecord& remote = player(n);
        if (remote.active != 1 || remote.name[0] == '\0')
            continue;
        // The sprite's place as draw_cell_players finds it.
        const int32_t px = (local_x - remote.x) + LOCAL_PLAYER_X;
        // Local minus remote: a player whose y is 40 less than the local one is drawn 40 pixels
        // lower.
        const int32_t py = (local_y - remote.y) + LOCAL_PLAYER_Y;
        // Only sprites on the screen get a name; one far off shows none.
        if (px <= -CELL_SIZE || px >= SCREEN_W_PX || py <= -CELL_SIZE || py >= SCREEN_H_PX)
            continue;
        const int width = text_length(font, remote.name);
        const NameSpot at = name_spot(px, py, width, SCREEN_W_PX, SCREEN_H_PX);
        // Eight copies shifted by one pixel make the outline; the white text must come last to
        // cover their overlap.
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++)
                if (dx != 0 || dy != 0)
                    textout_ex(back_buffer, font, remote.name, at.x + dx, at.y + dy, rim, -1);
        textout_ex(back_buffer, font, remote.name, at.x, at.y, ink, -1);
    }
}
