// The hint shown when the game cannot open a window.
#include "shell/display_hint.h"

std::string no_display_hint(const char* display) {
    const std::string why = display == nullptr || display[0] == '\0'
                                ? "there is no display to open the game's window on (DISPLAY is not set)"
                                : std::string("the display '") + display + "' cannot be used";
    return "pelmira: " + why +
           ". Start the game from a desktop session, or without one under a virtual display: xvfb-run pelmira";
}
