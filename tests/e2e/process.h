// Child processes for the end-to-end tests: started with an explicit
// environment, waited for with a time limit, never left running.
#pragma once

#include <string>
#include <vector>

class Process {
public:
    // Starts argv[0] (a path, or a name looked up in PATH) in `dir` with
    // exactly `env` as its environment; standard output and error go to
    // `output_path` (or /dev/null when empty). Extra file descriptors listed
    // in `keep_fds` stay open in the child.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& dir = "", const std::string& output_path = "",
            const std::vector<int>& keep_fds = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    bool running();
    // Exit code once the process ends within `timeout_ms`; 128 + signal if a
    // signal ended it; -1 on time-out (the process keeps running).
    int wait(int timeout_ms);
    void send_signal(int signal);
    // SIGTERM, then SIGKILL if it has not ended within a second.
    void stop();

private:
    int pid_ = -1;
    int status_ = -1;
    bool reaped_ = false;
};

// Runs a tool to its end (at most `timeout_ms`) and returns its exit code,
// with its standard output in `output` when given; -1 on time-out.
int run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             int timeout_ms, std::string* output = nullptr);

// The current PATH, and an environment of just DISPLAY and PATH.
std::string current_path();
std::vector<std::string> display_env(const std::string& display, const std::string& path = current_path());

// Whether a program can be found on PATH.
bool on_path(const std::string& program);

void sleep_ms(int ms);
