// Making and deleting the lossy namespace with ip and nft.
#include "tests/server/loss_namespace.h"

#include "tests/e2e/process.h"

#include <unistd.h>

#include <atomic>

namespace {

// Counts the namespaces made by this process. With the process id in front, as in plm12_4711_0 and
// plm12_4711_1, neither a second object nor a test program running at the same time takes the same
// name.
std::atomic<int> made_count{0};

int run(const std::vector<std::string>& argv, std::string* output = nullptr) {
    return run_tool(argv, {"PATH=" + current_path()}, 10000, output);
}

}  // namespace

LossNamespace::LossNamespace(int drop_percent) {
    name_ = "plm12_" + std::to_string(getpid()) + "_" + std::to_string(made_count++);
    if (!on_path("ip") || !on_path("nft")) {
        why_ = "ip or nft is not installed";
        return;
    }
    std::string output;
    if (run({"ip", "netns", "add", name_}, &output) != 0) {
        why_ = "cannot make a network namespace (needs root): " + output;
        return;
    }
    // Set before the steps below, so that the destructor also deletes a namespace whose setup
    // stops half way.
    made_ = true;
    // The order matters: nft needs the table before the chain and the chain before the rule. A new
    // namespace starts with its loopback down. The rule draws a number from 0 to 99 per UDP
    // packet, so with drop_percent 20 the draws 0 to 19 are dropped.
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "netns", "exec", name_, "ip", "link", "set", "lo", "up"},
        {"ip", "netns", "exec", name_, "nft", "add", "table", "inet", "loss"},
        {"ip", "netns", "exec", name_, "nft", "add", "chain", "inet", "loss", "input",
         "{ type filter hook input priority 0; }"},
        {"ip", "netns", "exec", name_, "nft", "add", "rule", "inet", "loss", "input", "meta", "l4proto", "udp", "numgen",
         "random", "mod", "100", "<", std::to_string(drop_percent), "drop"},
    };
    for (const std::vector<std::string>& step : steps) {
        if (run(step, &output) != 0) {
            // Words 4 and 5 name the failed step, "ip link" or "nft add", so every step needs at
            // least six words.
            why_ = "setting up the namespace failed at '" + step[4] + " " + step[5] + "': " + output;
            return;
        }
    }
    ready_ = true;
}

LossNamespace::~LossNamespace() {
    if (made_)
        run({"ip", "netns", "del", name_});
}

std::vector<std::string> LossNamespace::inside(const std::vector<std::string>& argv) const {
    std::vector<std::string> all = {"ip", "netns", "exec", name_};
    all.insert(all.end(), argv.begin(), argv.end());
    return all;
}
