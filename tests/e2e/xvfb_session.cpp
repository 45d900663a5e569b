// Xvfb started on a display number of its own choosing.
#include "tests/e2e/xvfb_session.h"

#include "tests/e2e/temp_dir.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

XvfbSession::XvfbSession() {
    fb_dir_ = make_temp_dir("plm_xvfb");
    int fds[2];
    if (fb_dir_.empty() || pipe(fds) != 0)
        return;
    // -noreset: without it the server resets whenever its last client leaves
    // (an xdotool call, say), and a client connecting meanwhile is refused.
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                                 "-nolisten", "tcp", "-noreset", "-fbdir", fb_dir_, "-ardelay", "100000", "-arinterval",
                                 "100000"},
        display_env("", current_path()), "", fb_dir_ + "/xvfb.log", std::vector<int>{fds[1]});
    close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

XvfbSession::~XvfbSession() {
    server_.reset();
    remove_tree(fb_dir_);
}

bool x_tools_available(std::string* missing) {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        if (!on_path(tool)) {
            *missing = tool;
            return false;
        }
    }
    return true;
}
