// fork/exec with a bounded wait and a guaranteed stop.
#include "tests/e2e/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Starts child processes and sees them to their end. The Process constructor forks and execs; wait
// polls for the exit and keeps the result in reaped_ and status_; running, stop and the destructor
// all rest on wait. Once the child is reaped, its number may be given to another process, so no
// more signals are sent to it. run_tool puts one Process under a time limit and collects its
// output through a temporary file.
void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& dir, const std::string& output_path, const std::vector<int>& keep_fds) {
    // Built before the fork, so that the child need not allocate memory between fork and exec,
    // which could hang if the parent had other threads. The pointers refer to the strings in argv
    // and env.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string out = output_path.empty() ? "/dev/null" : output_path;

    pid_ = fork();
    // The parent leaves here, also when fork failed: pid_ is then -1 and started() is false.
    if (pid_ != 0)
        return;
    // Child: its own process group, so that a stop reaches what it starts.
    setpgid(0, 0);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
    }
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0)
        dup2(null_in, 0);
    // Clearing the descriptor flags drops close-on-exec, so these descriptors survive the exec.
    for (int keep : keep_fds)
        fcntl(keep, F_SETFD, 0);
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(126);
    // Returns only on failure. _exit then ends the child without running the parent's exit
    // handlers or flushing its copied stdio buffers.
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

Process::~Process() {
    stop();
}

// A limit of 0 makes a single check, which also reaps a child that has ended.
bool Process::running() {
    return started() && wait(0) == -1;
}

int Process::wait(int timeout_ms) {
    if (!started())
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reaped_) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            // An exit code of 3 gives 3; an end by SIGKILL (9) gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // The time is checked after waitpid, so even a limit of 0 looks at the child once.
        if (r < 0 || std::chrono::steady_clock::now() >= end)
            return -1;
        sleep_ms(5);
    }
    return status_;
}

void Process::send_signal(int signal) {
    if (started() && !reaped_)
        kill(pid_, signal);
}

void Process::stop() {
    if (!started() || reaped_)
        return;
    kill(pid_, SIGTERM);
    if (wait(1000) == -1) {
        kill(pid_, SIGKILL);
        wait(2000);
    }
}

int run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             int timeout_ms, std::string* output) {
    char path[] = "/tmp/plm_tool_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    close(fd);
    int code;
    {
        // The inner block destroys `tool` before the file is read and removed, and its destructor
        // stops a tool that outran the limit.
        Process tool(argv, env, "", path);
        code = tool.wait(timeout_ms);
    }
    if (output != nullptr) {
        // Standard error is in here as well, since the child points both streams at this file.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        *output = text.str();
    }
    unlink(path);
    return code;
}

std::string current_path() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

std::vector<std::string> display_env(const std::string& display, const std::string& path) {
    // The child gets nothing but this list, so PATH has to be handed on by name.
    std::vector<std::string> env = {"PATH=" + path};
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    return env;
}

bool on_path(const std::string& program) {
    std::stringstream dirs(current_path());
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        struct stat st;
        const std::string candidate = dir + "/" + program;
        if (stat(candidate.c_str(), &st) == 0 && (st.st_mode & S_IXUSR))
            return true;
    }
    return false;
}
