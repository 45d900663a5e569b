// The --layers option's list: layers 1 to 6 as ranges and single layers
// joined by commas ("1-3,5").
#pragma once

#include "world/world.h"

// Fills `visible` with 1 for every listed layer and 0 for the others.
// Returns 0, or -1 (and `visible` untouched) for a list that names no layer,
// a layer outside 1 to 6, a range that runs backwards or anything else.
int parse_layer_list(const char* text, LayerFlags* visible);
