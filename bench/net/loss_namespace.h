// A network namespace of the bench's own in which nftables drops a chosen
// share of the UDP packets delivered, on the input hook. The bench process
// enters it, so that it and the peers it forks talk over the namespace's
// loopback. Needs root; the namespace is deleted when the record goes, and
// on SIGINT or SIGTERM.
#pragma once

#include <string>

class LossNamespace {
public:
    LossNamespace();
    LossNamespace(const LossNamespace&) = delete;
    LossNamespace& operator=(const LossNamespace&) = delete;
    ~LossNamespace();

    // Empty when the namespace stands and the process is inside it; else why not.
    const std::string& failure() const { return failure_; }
    const std::string& name() const { return name_; }
    // Drops `percent` % (0 to 100) of UDP packets from now on.
    bool set_loss(int percent);

private:
    std::string name_;
    std::string failure_;
    bool made_ = false;
    int home_ = -1;  // the network namespace the process came from
};
