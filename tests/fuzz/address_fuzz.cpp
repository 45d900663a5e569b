// Fuzz target: the address parsers of the internet and local host drivers,
// and the internet driver's text written back from what it parsed.
#include "net/internal/internet.h"
#include "net/internal/local_host.h"
#include "net/netlib.h"

#include <arpa/inet.h>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // stops at the first zero byte below
    uint32_t host = 0;
    int port = 0;
    inet_parse_address(text.c_str(), &host, &port);
    inet_parse_dotted_quad(text.c_str());
    local_parse_port(text.c_str());
    if (host == INET_INVALID_HOST)
        return 0;
    if (port < 0 || port > 65535)
        __builtin_trap();
    // What is written back reads the same again.
    char out[NET_ADDRESS_SIZE];
    inet_format_address(out, htonl(host), htons(static_cast<uint16_t>(port)));
    if (strlen(out) >= NET_ADDRESS_SIZE)
        __builtin_trap();
    uint32_t host_again = 1;
    int port_again = -1;
    inet_parse_address(out, &host_again, &port_again);
    if (host_again != host || port_again != port)
        __builtin_trap();
    return 0;
}
