// UDP sockets and /proc lookups for the bad-packet tests.
#include "tests/server/raw_udp.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Opens loopback UDP sockets for raw bytes and reads what the kernel reports about a process under
// /proc. The helper here fills in the address for binds and sends alike; port 0 in a bind leaves
// the choice to the system, and getsockname then tells which port it was. The process lookups
// parse text tables, so a pid that is gone yields an empty list or -1 instead of an error.
sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

RawUdp::RawUdp() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0)
        return;
    sockaddr_in a = loopback(0);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // Back to -1 after closing, so that ok() reports the failure and the destructor does not
        // close the same number twice.
        close(fd_);
        fd_ = -1;
    }
}

RawUdp::~RawUdp() {
    if (fd_ >= 0)
        close(fd_);
}

int RawUdp::port() const {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return -1;
    return ntohs(a.sin_port);
}

bool RawUdp::send_to(int port, const std::vector<uint8_t>& bytes) {
    sockaddr_in a = loopback(port);
    // A datagram goes out whole or not at all, so anything but the full size, -1 included, is a
    // failure.
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
           static_cast<ssize_t>(bytes.size());
}

int free_udp_port() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

std::vector<int> udp_ports_of(int pid) {
    // The process's socket inodes, then the ports of those inodes.
    std::set<unsigned long> inodes;
    const std::string fd_dir = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* dir = opendir(fd_dir.c_str())) {
        while (dirent* entry = readdir(dir)) {
            char target[PATH_MAX];
            const std::string link = fd_dir + "/" + entry->d_name;
            // readlink adds no terminating zero, so one byte of the buffer is kept for it. Entries
            // that are no links, such as "." and "..", give -1 and are passed over.
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            unsigned long inode;
            if (n > 0) {
                target[n] = '\0';
                if (std::sscanf(target, "socket:[%lu]", &inode) == 1)
                    inodes.insert(inode);
            }
        }
        closedir(dir);
    }
    std::vector<int> ports;
    // This table covers the whole network namespace of the process; the inode check below narrows
    // it to the process's own sockets.
    std::ifstream table("/proc/" + std::to_string(pid) + "/net/udp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        unsigned local_host, local_port;
        unsigned long inode;
        std::string rest;
        // sl local rem st tx:rx tr:tm retrnsmt uid timeout inode
        char skip[64];
        // Address and port are hexadecimal: 0100007F:1F90 is port 8080. The %*s fields store
        // nothing and are not counted, so a complete line gives 4.
        if (std::sscanf(line.c_str(), " %63[^:]: %x:%x %*s %*s %*s %*s %*s %*s %*s %lu", skip, &local_host, &local_port,
                        &inode) == 4 &&
            inodes.count(inode) != 0)
            ports.push_back(static_cast<int>(local_port));
    }
    return ports;
}

long resident_kb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        long kb;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1)
            return kb;
    }
    // Reached when the process is gone or its status has no VmRSS line, as with kernel threads.
    return -1;
}
