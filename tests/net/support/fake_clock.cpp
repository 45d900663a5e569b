// The tests' fake time source.
#include "tests/net/support/net_fixture.h"

std::atomic<int> fake_clock_now{0};
std::atomic<int> fake_clock_step{0};

int fake_clock() { return fake_clock_now.fetch_add(fake_clock_step); }
