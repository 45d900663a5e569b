// Which control of a dialog lies under the mouse.
#pragma once

#include "ui/dialog_layout.h"

#include <span>

// A hit value of FIELD_HIT_BASE or more names a field: FIELD_HIT_BASE plus
// its control number. Control numbers of a layout stay below it.
constexpr int FIELD_HIT_BASE = 50;

// The control under (mx, my) for the dialog whose corner is (x1, y1): 0 for
// none, the control number of a button, label button or picture button, or
// FIELD_HIT_BASE plus the control number of a field. Boxes exclude their edge
// pixels on all four sides; the earlier record wins an overlap.
int dialog_hit_at(DialogLayout layout, int x1, int y1, std::span<const char> texts, int mx,
                  int my);

// dialog_hit_at with the mouse position of the dialog input.
int dialog_hit_test(DialogLayout layout, int x1, int y1, std::span<const char> texts);
