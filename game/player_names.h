// Names above the remote players: each active remote player's name (its
// record's `name`) in Allegro's font, centred over its sprite, outlined so
// that it reads on grass and under the facing overlay, and moved inside the
// screen where the sprite is near an edge.
#pragma once

#include <cstdint>

constexpr int NAME_GAP = 3;           // pixels between the text and the sprite's top
constexpr int NAME_TEXT_HEIGHT = 8;   // Allegro's font

// Where the name of a sprite drawn at (px, py) starts, for a text `width`
// pixels wide, on a screen_w x screen_h screen: centred over the sprite's
// 32 pixels, above it, and kept whole on the screen.
struct NameSpot {
    int32_t x, y;
};
NameSpot name_spot(int32_t px, int32_t py, int width, int screen_w, int screen_h);

// Draws the names of players 2 to 8 that are active, into the back buffer;
// nothing while the map editor runs.
void draw_player_names();
