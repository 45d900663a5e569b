// The start position of a player.
#include "world/start_values.h"

void put_at_start(PlayerRecord& record, int active) {
    record.x = START_X;
    record.y = START_Y;
    record.facing = START_FACING;
    record.frame = START_FRAME;
    record.active = static_cast<int16_t>(active);
}
