// The close request through Xlib.
#include "tests/e2e/window_close.h"

#include <X11/Xlib.h>

#include <cstdlib>

// Reads the window id as a number, then opens a display connection for this one request. The
// result says whether the message was sent, not whether the window closed.
bool request_window_close(const std::string& display, const std::string& window) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(window.c_str(), &end, 0);
    // Trailing characters are refused as well: "12ab" stops the parse at 'a'.
    if (window.empty() || *end != '\0' || id == 0)
        return false;
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x, id, False, NoEventMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
    return sent != 0;
}
