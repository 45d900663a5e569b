// A private X server for one test: Xvfb picks a free display number itself
// (-displayfd), so parallel runs never collide, and keeps its screen in a
// memory-mapped file that the test can sample while the game draws.
#pragma once

#include "tests/e2e/process.h"

#include <memory>
#include <string>

class XvfbSession {
public:
    // Starts Xvfb with an 800 x 600 x 24 screen and no key repeat, and waits
    // (at most 10 s) until it names its display.
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool ready() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    // The XWD file Xvfb keeps its screen in.
    std::string framebuffer_path() const { return fb_dir_ + "/Xvfb_screen0"; }

private:
    std::string fb_dir_;
    std::string display_;
    std::unique_ptr<Process> server_;
};

// Whether Xvfb, xdotool and ImageMagick's import are installed; otherwise
// `missing` names the first one that is not.
bool x_tools_available(std::string* missing);
