// Copying a whole map between a world model and a MapImage.
#include "world/map_image.h"

// Copies the size, six tile layers and collision grid by value between a world and an image, or
// compares them. Visibility flags, prefab slots, players and the map name stay out of it.
void map_image_take(const World& world, MapImage& image) {
    image.map = world.map;
    image.upper = world.upper_layers;
    image.collision = world.collision_grid;
}

void map_image_put(const MapImage& image, World& world) {
    world.map = image.map;
    world.upper_layers = image.upper;
    world.collision_grid = image.collision;
}

void map_image_take(MapImage& image) {
    map_image_take(world_model, image);
}

void map_image_put(const MapImage& image) {
    map_image_put(image, world_model);
}

// Whole arrays are compared, all 650 cells, so a difference beyond width x height also gives
// false.
bool map_image_matches(const MapImage& image, const World& world) {
    return image.map.width == world.map.width && image.map.height == world.map.height &&
           image.map.layer1 == world.map.layer1 && image.upper == world.upper_layers &&
           image.collision == world.collision_grid;
}
