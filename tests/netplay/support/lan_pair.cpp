// Test support: two namespaces and the veth pair between them.
#include "tests/netplay/support/lan_pair.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// Builds and removes the two namespaces by running ip through the shell, judging each step by its
// exit status because the output is thrown away. create notes in made_a_ and made_b_ what exists
// and the destructor deletes just that, so a create that fails halfway is still cleaned up. inside
// only puts a command line together; running it is left to the caller.
int run(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()); }

}  // namespace

bool LanPair::create(const std::string& tag, std::string* why) {
    const std::string pid = std::to_string(getpid());
    a_ = "plm" + tag + "a" + pid;
    b_ = "plm" + tag + "b" + pid;
    made_a_ = run("ip netns add " + a_) == 0;
    // B is tried only once A exists, so made_b_ alone tells that both are there.
    made_b_ = made_a_ && run("ip netns add " + b_) == 0;
    if (!made_b_) {
        *why = "cannot make a network namespace (needs root and namespace support)";
        return false;
    }
    // Interface names: at most 15 characters, unique on the machine.
    const std::string va = "plmva" + pid, vb = "plmvb" + pid;
    // The first failing step ends the chain. Each end must be moved before it is configured, as ip
    // -n looks for the device inside the namespace.
    const bool up = run("ip link add " + va + " type veth peer name " + vb) == 0 &&
                    run("ip link set " + va + " netns " + a_) == 0 && run("ip link set " + vb + " netns " + b_) == 0 &&
                    run("ip -n " + a_ + " addr add " + LAN_HOST_A + "/24 broadcast " + LAN_BROADCAST + " dev " + va) == 0 &&
                    run("ip -n " + b_ + " addr add " + LAN_HOST_B + "/24 broadcast " + LAN_BROADCAST + " dev " + vb) == 0 &&
                    run("ip -n " + a_ + " link set " + va + " up") == 0 && run("ip -n " + b_ + " link set " + vb + " up") == 0 &&
                    run("ip -n " + a_ + " link set lo up") == 0 && run("ip -n " + b_ + " link set lo up") == 0;
    if (!up) {
        // Needed while va is still outside the namespaces, where deleting them would not remove
        // it.
        run("ip link del " + va);
        *why = "cannot set up the veth pair between the namespaces";
        return false;
    }
    return true;
}

LanPair::~LanPair() {
    if (made_a_)
        run("ip netns del " + a_);
    if (made_b_)
        run("ip netns del " + b_);
}

std::vector<std::string> LanPair::inside(const std::string& ns, const std::vector<std::string>& argv) {
    std::vector<std::string> all = {"ip", "netns", "exec", ns};
    all.insert(all.end(), argv.begin(), argv.end());
    return all;
}
