// Every drawing step of the item lists. A step draws over the item's canvas,
// which starts as all mask; its arguments come from the item list line.
#pragma once

#include "tools/art/art_context.h"

using ArtOp = void (*)(ArtContext& ctx, Canvas& c, const ArtStep& step);

// The step named `name`, or null.
ArtOp art_op_find(const char* name);

// Ground: whole opaque tiles (ops_ground.cpp).
void op_fill(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_grass(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_clover(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_pebbles(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_dirt(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_sand(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_cobble(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_planks(ArtContext& ctx, Canvas& c, const ArtStep& step);
// Paths and water (ops_path.cpp, ops_water.cpp).
void op_path(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_water(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_shore(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_lilies(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_bridge(ArtContext& ctx, Canvas& c, const ArtStep& step);
// Buildings (ops_building.cpp, ops_roof.cpp).
void op_wall(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_window(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_door(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_roof(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_fence(ArtContext& ctx, Canvas& c, const ArtStep& step);
// Plants and things on the ground (ops_nature.cpp, ops_tree.cpp, ops_props.cpp).
void op_flowers(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_bush(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_pine(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_boulder(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_rocks(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_stump(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_mushrooms(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_reeds(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_tuft(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_tree(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_sign(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_barrel(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_crate(ArtContext& ctx, Canvas& c, const ArtStep& step);
// Pixel maps and the pictures of the global datafile (ops_sprite.cpp,
// ops_interface.cpp, ops_overlay.cpp, ops_title.cpp).
void op_sprite(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_button(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_marker(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_console(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_backdrop(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_overlay(ArtContext& ctx, Canvas& c, const ArtStep& step);
void op_title(ArtContext& ctx, Canvas& c, const ArtStep& step);
