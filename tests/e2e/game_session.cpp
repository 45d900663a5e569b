// Starting the game binary from a fresh run directory.
#include "tests/e2e/game_session.h"

#include <fstream>
#include <sstream>

std::string path_without_xmessage() {
    return "/nonexistent-plm-path";
}

GameSession::GameSession(const std::string& binary, const std::vector<std::string>& data_files,
                         const std::string& display)
    : run_dir_(binary, data_files), display_(display) {
    if (!run_dir_.ready())
        return;
    game_ = std::make_unique<Process>(std::vector<std::string>{run_dir_.binary()},
                                      display_env(display, path_without_xmessage()), run_dir_.path(),
                                      run_dir_.path() + "/output.txt");
}

GameSession::~GameSession() {
    game_.reset();
}

std::string GameSession::output() const {
    std::ifstream in(run_dir_.path() + "/output.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
