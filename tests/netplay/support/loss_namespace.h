// Test support: a network namespace of the test's own whose loopback drops
// a share of the UDP packets it delivers (nftables, input hook), and
// programs started inside it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class LossNamespace {
public:
    // Makes "plm<tag><pid>" with loopback up and `percent` % of UDP packets
    // dropped. False, with the reason in `why`, where it cannot be made.
    bool create(const std::string& tag, int percent, std::string* why);
    ~LossNamespace();  // deletes the namespace, if made
    const std::string& name() const { return name_; }

private:
    std::string name_;
    bool made_ = false;
};

// Starts `args` inside the namespace with standard output to `out_path`;
// the pid, or -1.
pid_t start_in_namespace(const LossNamespace& ns, const std::vector<std::string>& args, const std::string& out_path);

// Waits up to `ms` for the process; its exit code, or -1 when it had to be
// killed or did not end normally.
int wait_exit(pid_t pid, int ms);
