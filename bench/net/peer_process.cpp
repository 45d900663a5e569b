// Forked peer processes, their pipes and their bounded reads and writes.
#include "bench/net/peer_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Forks a child joined to its parent by one pipe each way, trades 32-bit words over them and ends
// with one PeerReport from the child. Words and report all pass through transfer_all, which gives
// each transfer its own deadline. The parent calls start, trades words, then calls stop. The
// report follows the child's words in the same pipe, so the parent must have read every word first
// or it would take them for the report.
constexpr double WRITE_SECONDS = 5;

// Moves exactly size bytes through fd, reading or writing, unless the time
// runs out or the other end is gone.
bool transfer_all(int fd, char* bytes, size_t size, double seconds, bool reading) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (size > 0) {
        // Worked out afresh on each pass, so partial transfers and interrupted polls do not
        // stretch the bound. It is cut to whole milliseconds: with 0.6 ms left the count is 0 and
        // the transfer gives up.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pfd{fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
        int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        ssize_t n = reading ? read(fd, bytes, size) : write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool write_all(int fd, const void* bytes, size_t size) {
    // Writing only reads the bytes.
    return transfer_all(fd, static_cast<char*>(const_cast<void*>(bytes)), size, WRITE_SECONDS, false);
}

bool read_all(int fd, void* bytes, size_t size, double seconds) {
    return transfer_all(fd, static_cast<char*>(bytes), size, seconds, true);
}

}  // namespace

PeerReport make_report(const uint64_t* handled, const std::string& error) {
    PeerReport report{};
    report.status = error.empty() ? 0 : 1;
    for (int t = 0; t < TRANSPORT_COUNT; t++)
        report.handled[t] = handled[t];
    // The report starts zeroed and at most 199 characters are copied, so text keeps its
    // terminating zero however long the error is.
    std::strncpy(report.text, error.c_str(), sizeof report.text - 1);
    return report;
}

bool PeerLink::send_word(uint32_t word) { return write_all(to_parent_, &word, sizeof word); }

bool PeerLink::read_word(uint32_t& word, double seconds) {
    return read_all(from_parent_, &word, sizeof word, seconds);
}

// Looks without reading, so the word stays in the pipe. Any waiting word counts, as does a hangup,
// so the child must first have read the words it expects.
bool PeerLink::stop_requested() {
    pollfd pfd{from_parent_, POLLIN, 0};
    return poll(&pfd, 1, 0) != 0;
}

PeerProcess::~PeerProcess() {
    kill_child();
    if (to_child_ >= 0)
        close(to_child_);
    if (from_child_ >= 0)
        close(from_child_);
}

bool PeerProcess::start(const Body& body) {
    int down[2];
    int up[2];
    if (pipe(down) != 0)
        return false;
    if (pipe(up) != 0) {
        close(down[0]);
        close(down[1]);
        return false;
    }
    pid_t parent = getpid();
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        close(down[0]);
        close(down[1]);
        close(up[0]);
        close(up[1]);
        return false;
    }
    if (pid == 0) {
        // Each side closes the ends it does not use: a pipe gives end of file only once no process
        // holds its write end.
        close(down[1]);
        close(up[0]);
        // The child must not outlive a parent that was killed or crashed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Covers a parent that died between fork and prctl, for which no death signal would come.
        if (getppid() != parent)
            _exit(2);
        PeerLink link(down[0], up[1]);
        PeerReport report = body(link);
        bool sent = write_all(up[1], &report, sizeof report);
        // _exit: the parent's exit handlers (the network library's among them) are not the child's.
        _exit(sent ? 0 : 3);
    }
    close(down[0]);
    close(up[1]);
    pid_ = pid;
    to_child_ = down[1];
    from_child_ = up[0];
    return true;
}

bool PeerProcess::send_word(uint32_t word) { return write_all(to_child_, &word, sizeof word); }

bool PeerProcess::read_word(uint32_t& word, double seconds) {
    return read_all(from_child_, &word, sizeof word, seconds);
}

// True means the child reported and exited with 0; report.status may still be 1, so the caller
// must look at it. Report and exit each get the full time: with seconds = 10 the call may take 5 +
// 10 + 10 s.
bool PeerProcess::stop(PeerReport& report, double seconds, std::string& error) {
    uint32_t stop_word = 0;
    if (!write_all(to_child_, &stop_word, sizeof stop_word)) {
        error = "could not ask the peer process to end";
        return false;
    }
    if (!read_all(from_child_, &report, sizeof report, seconds)) {
        error = "the peer process sent no report within " + std::to_string(seconds) + " s";
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Once reaped, the number may go to another process, so kill_child must not use it
            // again.
            pid_ = -1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                error = "the peer process ended abnormally";
                return false;
            }
            return true;
        }
        if (done < 0) {
            pid_ = -1;
            error = "the peer process vanished";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    error = "the peer process did not end within " + std::to_string(seconds) + " s";
    return false;
}

void PeerProcess::kill_child() {
    // kill with -1 or 0 would signal a whole set of processes, not one child.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
