// Allegro without a display for unit tests: the library started with
// SYSTEM_NONE, memory bitmaps at a chosen colour depth.
#pragma once

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

// Starts Allegro once per process and sets the colour depth for memory
// bitmaps and makecol. Safe to call from every test.
inline void headless_allegro(int depth = 16) {
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        started = true;
    }
    set_color_depth(depth);
}
