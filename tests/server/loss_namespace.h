// A private network namespace for one test, with its own loopback and an
// nftables rule on the input hook that drops a share of all UDP packets at
// random. Deleted when the object goes.
#pragma once

#include <string>
#include <vector>

class LossNamespace {
public:
    explicit LossNamespace(int drop_percent);
    ~LossNamespace();
    LossNamespace(const LossNamespace&) = delete;
    LossNamespace& operator=(const LossNamespace&) = delete;

    // False when the namespace or its rule could not be made; why() says why.
    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }
    // The command line that runs `argv` inside the namespace.
    std::vector<std::string> inside(const std::vector<std::string>& argv) const;

private:
    std::string name_;
    bool made_ = false;
    bool ready_ = false;
    std::string why_;
};
