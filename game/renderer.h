// The world renderer: the 22-column window of cells around a scroll position,
// drawn in three passes with the players between the layers.
#pragma once

#include "world/world.h"

#include <cstdint>

constexpr int VISIT_COLUMNS = 22;
constexpr int VISIT_ROWS = 16;
constexpr int LOCAL_PLAYER_X = 304;  // the local player's walk frame, always here
constexpr int LOCAL_PLAYER_Y = 176;
constexpr int EDITOR_MARKER_X = 304;
constexpr int EDITOR_MARKER_Y = 208;

// One cell of the renderer's visit: its index and its screen position.
struct VisitedCell {
    int32_t index;
    int32_t screen_x;
    int32_t screen_y;
};

// The cells draw_world visits for scroll position (x, y), in visiting order;
// returns their number (at most MAP_CAPACITY). A map that breaks the limits
// of map_is_valid visits nothing.
int world_visit(const WorldMap& map, int32_t x, int32_t y, VisitedCell* cells);

// Draws the map at scroll position (x, y) into the back buffer: layers 1-3,
// then players with layers 4-5 cell by cell, then layer 6. A layer is drawn
// only when its flag is exactly 1.
void draw_world(const WorldMap& map, const TileLayer& layer2, const TileLayer& layer3,
                const TileLayer& layer4, const TileLayer& layer5, const TileLayer& layer6,
                int32_t x, int32_t y, const LayerFlags& visible);

// clear_bitmap of the back buffer, then draw_world; the clear is left out
// when layer 1's tiles are sure to draw over every pixel of it. The world's
// picture without players is kept between frames (world_picture.cpp): copied
// while the view stays, moved with the view when it only scrolled, drawn
// whole otherwise; only the players' boxes are then drawn anew.
void clear_and_draw_world(const WorldMap& map, const TileLayer& layer2, const TileLayer& layer3,
                          const TileLayer& layer4, const TileLayer& layer5, const TileLayer& layer6,
                          int32_t x, int32_t y, const LayerFlags& visible);

// The players as one frame draws them, each field read once: the network
// tick writes remote records from the timer thread meanwhile.
struct SeenRemote {
    bool active;
    int32_t x, y;  // screen position of the sprite
    int32_t frame;
    bool mirrored;
};
struct SeenPlayers {
    bool editor;  // the editor marker instead of the local player, no remote players
    int32_t local_frame;
    bool local_mirrored;
    SeenRemote remote[PLAYER_COUNT];  // players 1 to 8; [0] unused
};
SeenPlayers seen_players();

// The six layers' tiles at one visited cell, which of them are drawn, and
// how far right and down the drawn ones reach from the cell's corner.
struct CellTiles {
    int32_t tile[LAYER_COUNT];
    bool drawn[LAYER_COUNT];
    int32_t reach_w, reach_h;
};

// One frame's visit: the cells and their tiles.
struct WorldScene {
    int count;
    VisitedCell cells[MAP_CAPACITY];
    CellTiles tiles[MAP_CAPACITY];
};

// Fills `scene` for scroll position (x, y); returns its number of cells.
int world_scene(const WorldMap& map, const TileLayer& layer2, const TileLayer& layer3, const TileLayer& layer4,
                const TileLayer& layer5, const TileLayer& layer6, int32_t x, int32_t y, const LayerFlags& visible,
                WorldScene& scene);

// The three passes of draw_world over `scene` into the back buffer, with
// `players` between the layers, or none when it is null. Cells whose tiles
// lie wholly outside the back buffer's clipping rectangle are not drawn.
void draw_world_scene(const WorldScene& scene, const SeenPlayers* players);

// Whether layer 1's tiles in `scene` write every pixel of the back buffer.
bool layer1_covers(const WorldScene& scene, const LayerFlags& visible);

// The players drawn during the visit of the cell at screen position (sx, sy):
// the local player (or the editor marker) at its one cell, and each active
// remote player whose sprite row spans sy.
void draw_cell_players(int32_t sx, int32_t sy);
void draw_seen_players(const SeenPlayers& players, int32_t sx, int32_t sy);
