// The bench's lossy network namespace: made with ip and nft, entered with
// setns, left and deleted at the end.
#include "bench/net/loss_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Builds a namespace with shell commands, moves the process into it and undoes both at the end.
// The constructor's steps depend on each other, and the first failure fills failure_ and stops it.
// made_ and home_ record how far it got, so the destructor undoes only that much. This buffer
// holds the name where the signal handler can read it without touching the object.
char signal_name[64];  // the namespace the signal handler deletes

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Deletes the namespace with calls that are safe in a signal handler.
void delete_on_signal(int sig) {
    pid_t pid = fork();
    if (pid == 0) {
        execlp("ip", "ip", "netns", "del", signal_name, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    _exit(128 + sig);
}

}  // namespace

LossNamespace::LossNamespace() : name_("plmbench" + std::to_string(getpid())) {
    if (geteuid() != 0) {
        failure_ = "not root: network namespaces and nftables need root";
        return;
    }
    made_ = run("ip netns add " + name_);
    if (!made_) {
        failure_ = "ip netns add " + name_ + " failed (no namespace support?)";
        return;
    }
    // The name has to be in place before the handlers are installed, or an early signal would run
    // the deletion with an empty name. At most 63 bytes are copied, so the final zero of the
    // static buffer stays.
    std::strncpy(signal_name, name_.c_str(), sizeof signal_name - 1);
    signal(SIGINT, delete_on_signal);
    signal(SIGTERM, delete_on_signal);
    const std::string in = "ip netns exec " + name_ + " ";
    if (!run(in + "ip link set lo up") || !run(in + "nft add table inet loss") ||
        !run(in + "nft add chain inet loss input '{ type filter hook input priority 0; }'")) {
        failure_ = "could not set up loopback or the nftables chain in " + name_;
        return;
    }
    home_ = open("/proc/self/ns/net", O_RDONLY);
    const int target = open(("/run/netns/" + name_).c_str(), O_RDONLY);
    if (home_ < 0 || target < 0 || setns(target, CLONE_NEWNET) != 0)
        failure_ = "could not enter the namespace " + name_;
    if (target >= 0)
        close(target);
}

LossNamespace::~LossNamespace() {
    // The process goes back to its old namespace first, so that it no longer holds the one about
    // to be deleted.
    if (home_ >= 0) {
        setns(home_, CLONE_NEWNET);
        close(home_);
    }
    if (made_) {
        run("ip netns del " + name_);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
    }
}

bool LossNamespace::set_loss(int percent) {
    const std::string in = "ip netns exec " + name_ + " ";
    if (!run(in + "nft flush chain inet loss input"))
        return false;
    // The flush has removed the old rule, so 0 needs no new one. For 5, the random number from 0
    // to 99 matches at 0 to 4, which is 5 in 100. The quotes keep the shell from taking < as a
    // redirection.
    return percent <= 0 ||
           run(in + "nft add rule inet loss input meta l4proto udp numgen random mod 100 '<' " + std::to_string(percent) +
               " drop");
}
