// A whole map as one value: its size, the six tile layers and the collision
// grid, taken from a world model and put back. What the map files read and
// write and what the editor's undo keeps.
#pragma once

#include "world/world.h"

#include <array>

struct MapImage {
    WorldMap map;                                  // width, height, layer 1
    std::array<TileLayer, LAYER_COUNT - 1> upper;  // layers 2 to 6
    CollisionGrid collision;
};

// The world's map as a MapImage, and back; without a world, the program's.
void map_image_take(const World& world, MapImage& image);
void map_image_put(const MapImage& image, World& world);
void map_image_take(MapImage& image);
void map_image_put(const MapImage& image);

// True when the world's map equals the image, cell for cell.
bool map_image_matches(const MapImage& image, const World& world);
