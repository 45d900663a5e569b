// Plain UDP sockets on 127.0.0.1 for sending bad packets at a program, and
// the UDP ports a running program has open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A UDP socket bound to 127.0.0.1 on a port the system picks.
class RawUdp {
public:
    RawUdp();
    ~RawUdp();
    RawUdp(const RawUdp&) = delete;
    RawUdp& operator=(const RawUdp&) = delete;
    bool ok() const { return fd_ >= 0; }
    int port() const;
    bool send_to(int port, const std::vector<uint8_t>& bytes);

private:
    int fd_ = -1;
};

// A port no socket on 127.0.0.1 uses right now (bound and released).
int free_udp_port();

// The local ports of the UDP sockets process `pid` holds.
std::vector<int> udp_ports_of(int pid);

// Resident memory of process `pid` in kB (VmRSS), -1 if unknown.
long resident_kb(int pid);
