// Test support: namespaces with packet loss, and processes inside them.
#include "tests/netplay/support/loss_namespace.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Makes a namespace that drops a random share of its incoming UDP packets, and runs programs
// there. create has to succeed first; start_in_namespace then uses the namespace's name to start a
// program through ip netns exec, and the pid it returns goes to wait_exit, which collects the
// process or kills it at the time limit.
extern char** environ;

namespace {

int run(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()); }

}  // namespace

bool LossNamespace::create(const std::string& tag, int percent, std::string* why) {
    name_ = "plm" + tag + std::to_string(getpid());
    if (run("ip netns add " + name_) != 0) {
        *why = "cannot make a network namespace (needs root and namespace support)";
        return false;
    }
    // Set before the remaining steps, so that the destructor deletes the namespace even if one of
    // them fails.
    made_ = true;
    const std::string in = "ip netns exec " + name_ + " ";
    // The single quotes are for the shell: bare, the semicolon would end the command and < would
    // redirect input. numgen gives 0 to 99, so a percent of 20 drops the packets that draw 0 to
    // 19.
    if (run(in + "ip link set lo up") != 0 || run(in + "nft add table inet plmloss") != 0 ||
        run(in + "nft add chain inet plmloss inp '{ type filter hook input priority 0; }'") != 0 ||
        run(in + "nft add rule inet plmloss inp meta l4proto udp numgen random mod 100 '<' " +
            std::to_string(percent) + " drop") != 0) {
        *why = "cannot set up loopback and the nftables drop rule in the namespace";
        return false;
    }
    return true;
}

LossNamespace::~LossNamespace() {
    if (made_)
        run("ip netns del " + name_);
}

pid_t start_in_namespace(const LossNamespace& ns, const std::vector<std::string>& args, const std::string& out_path) {
    std::vector<std::string> all = {"ip", "netns", "exec", ns.name()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn
    // call is done.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // Failure comes back as a nonzero error number, not as -1 with errno.
    const int failed = posix_spawnp(&pid, "ip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int wait_exit(pid_t pid, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
