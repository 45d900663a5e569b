// Runs the peer side of an exchange in a forked child joined by two pipes. Every
// read from the other process is bounded in time; a child that does not end
// when asked is killed, and a child whose parent dies is killed too.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bench/net/bench_mode.h"

// What the child reports when it ends: status 0 when all went well.
struct PeerReport {
    int32_t status;
    uint64_t handled[TRANSPORT_COUNT];  // messages or round trips seen through, per transport
    char text[200];                     // the child's reason when status is not 0
};

// A report of success when error is empty, else of failure with that reason.
PeerReport make_report(const uint64_t* handled, const std::string& error);

// The child's ends of the pipes.
class PeerLink {
public:
    PeerLink(int from_parent, int to_parent) : from_parent_(from_parent), to_parent_(to_parent) {}
    bool send_word(uint32_t word);
    bool read_word(uint32_t& word, double seconds);
    // Non-blocking: true once the parent asked the child to end (or is gone).
    bool stop_requested();

private:
    int from_parent_;
    int to_parent_;
};

class PeerProcess {
public:
    using Body = std::function<PeerReport(PeerLink& link)>;

    PeerProcess() = default;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess();

    // Forks and runs body in the child; false when the fork or a pipe failed.
    bool start(const Body& body);
    bool send_word(uint32_t word);
    bool read_word(uint32_t& word, double seconds);
    // Asks the child to end, reads its report and reaps it, all bounded.
    bool stop(PeerReport& report, double seconds, std::string& error);

private:
    void kill_child();

    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
};
