// Starting the game binary from a fresh run directory.
#include "tests/e2e/game_session.h"

#include <fstream>
#include <sstream>

std::string path_without_xmessage() {
    return "/nonexistent-plm-path";
}

GameSession::GameSession(const std::string& binary, const std::vector<std::string>& data_files,
                         const std::string& display, const std::string& present_points,
                         const std::vector<std::string>& args)
    : run_dir_(binary, data_files), display_(display) {
    // On failure game_ stays null, so started() reports false and process() must not be called.
    if (!run_dir_.ready())
        return;
    std::vector<std::string> env = display_env(display, path_without_xmessage());
    // Without sample points neither variable is set and present_log_ stays empty, which is how
    // callers tell that nothing is recorded.
    if (!present_points.empty()) {
        present_log_ = run_dir_.path() + "/present.log";
        env.push_back("PLM_PRESENT_LOG=" + present_log_);
        env.push_back("PLM_PRESENT_POINTS=" + present_points);
    }
    std::vector<std::string> argv = {run_dir_.binary()};
    argv.insert(argv.end(), args.begin(), args.end());
    // output() reads this same file back, so the two paths must match.
    game_ = std::make_unique<Process>(argv, env, run_dir_.path(), run_dir_.path() + "/output.txt");
}

GameSession::~GameSession() {
    // The process goes before run_dir_, which holds its working directory and output file.
    game_.reset();
}

// Rereads the whole file on each call; one that cannot be opened gives "".
std::string GameSession::output() const {
    std::ifstream in(run_dir_.path() + "/output.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
