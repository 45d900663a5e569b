// The table from step names in the item lists to the drawing functions.
#include "tools/art/art_ops.h"

#include <cstring>

namespace {

// Pairs each step name with its drawing function, and art_op_find walks the pairs from the top
// until a name matches exactly, case included. A new operation needs a row here before a lookup
// can find it.
struct OpEntry {
    const char* name;
    ArtOp op;
};

constexpr OpEntry OPS[] = {
    {"fill", op_fill},       {"grass", op_grass},     {"clover", op_clover},   {"pebbles", op_pebbles},
    {"dirt", op_dirt},       {"sand", op_sand},       {"cobble", op_cobble},   {"planks", op_planks},
    {"path", op_path},       {"water", op_water},     {"shore", op_shore},     {"lilies", op_lilies},
    {"bridge", op_bridge},   {"wall", op_wall},       {"window", op_window},   {"door", op_door},
    {"roof", op_roof},       {"fence", op_fence},     {"flowers", op_flowers}, {"bush", op_bush},
    {"pine", op_pine},       {"boulder", op_boulder}, {"rocks", op_rocks},     {"stump", op_stump},
    {"mushrooms", op_mushrooms}, {"reeds", op_reeds}, {"tuft", op_tuft},       {"tree", op_tree},
    {"sign", op_sign},       {"barrel", op_barrel},   {"crate", op_crate},     {"sprite", op_sprite},
    {"button", op_button},   {"marker", op_marker},   {"console", op_console}, {"backdrop", op_backdrop},
    {"overlay", op_overlay}, {"title", op_title},
};

}  // namespace

// A null result is the only sign of an unknown name, so test it before calling through it. The
// name must be a terminated string, since strcmp reads it to the end.
ArtOp art_op_find(const char* name) {
    for (const OpEntry& e : OPS)
        if (std::strcmp(e.name, name) == 0)
            return e.op;
    return nullptr;
}
