// The 10 ms callback Allegro's timer runs from start-up to shut-down: the
// network tick, then the mark the mouse pointer is shown in step with.
#pragma once

void program_tick();
