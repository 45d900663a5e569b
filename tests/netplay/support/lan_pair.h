// Test support: two network namespaces of the test's own joined by a veth
// pair, so that a broadcast sent in one really reaches the other: host A
// is LAN_HOST_A, host B LAN_HOST_B, both on LAN_BROADCAST's /24.
#pragma once

#include <string>
#include <vector>

constexpr char LAN_HOST_A[] = "10.77.0.1";
constexpr char LAN_HOST_B[] = "10.77.0.2";
constexpr char LAN_BROADCAST[] = "10.77.0.255";

class LanPair {
public:
    // Makes "plm<tag>a<pid>" and "plm<tag>b<pid>" with loopback and the
    // pair up. False, with the reason in `why`, where they cannot be made.
    bool create(const std::string& tag, std::string* why);
    ~LanPair();  // deletes both namespaces (and with them the pair)
    // The command line that runs `argv` in host A or host B.
    std::vector<std::string> in_a(const std::vector<std::string>& argv) const { return inside(a_, argv); }
    std::vector<std::string> in_b(const std::vector<std::string>& argv) const { return inside(b_, argv); }

private:
    static std::vector<std::string> inside(const std::string& ns, const std::vector<std::string>& argv);
    std::string a_, b_;
    bool made_a_ = false, made_b_ = false;
};
