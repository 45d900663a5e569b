// Asking a window to close the way a window manager's close button does: a
// WM_DELETE_WINDOW client message (xdotool only destroys windows).
#pragma once

#include <string>

// Sends the message to `window` (an id as xdotool prints it) on `display`.
// False when the display cannot be opened or the id is no number.
bool request_window_close(const std::string& display, const std::string& window);
