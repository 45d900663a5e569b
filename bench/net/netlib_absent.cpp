// Stands in for the library's transport while the netlib target does not exist.
#include "bench/net/bench_transport.h"

std::unique_ptr<BenchTransport> make_netlib_transport(bool) { return nullptr; }
