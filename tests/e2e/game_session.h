// The game started by a test: its own run directory with the chosen
// datafiles, a display (or none), and its standard output kept in a file.
#pragma once

#include "tests/e2e/process.h"
#include "tests/e2e/temp_dir.h"

#include <memory>
#include <string>
#include <vector>

class GameSession {
public:
    // `data_files`: full paths copied beside the binary. `display` "" runs
    // the game with no DISPLAY. PATH holds no xmessage, so start-up messages
    // go to standard output instead of a window that waits to be closed.
    // With `present_points` ("X,Y X,Y ...") the game records every picture
    // it presents, sampled there, in present_log(). `args` go to the game's
    // command line.
    GameSession(const std::string& binary, const std::vector<std::string>& data_files,
                const std::string& display, const std::string& present_points = "",
                const std::vector<std::string>& args = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool started() const { return game_ != nullptr && game_->started(); }
    Process& process() { return *game_; }
    // The game's working directory, where it reads and writes named files.
    const std::string& run_path() const { return run_dir_.path(); }
    // What the game has written to standard output and error so far.
    std::string output() const;
    // The picture log's path; "" when the session records none.
    const std::string& present_log() const { return present_log_; }

private:
    RunDir run_dir_;
    std::string display_;
    std::string present_log_;
    std::unique_ptr<Process> game_;
};

// A directory that holds the tools the game may call but no xmessage.
std::string path_without_xmessage();
