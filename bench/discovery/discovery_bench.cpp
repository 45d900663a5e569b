// Times searches for games as "Search" runs them: a query to every
// interface's broadcast address and to this machine, the replies collected
// for SEARCH_MS, then the list.
//
//   discovery_bench [SEARCHES] [GAMES]
//
// For each search: when the first and the last of GAMES games answered and
// when the list was there, in milliseconds from the press. Prints the
// medians and the slowest, and exits 1 when a search found fewer games.
#include "net/discovery_settings.h"
#include "net/netlib.h"
#include "netplay/discovery_search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point pressed;
std::vector<double> answers;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void note_answer(const FoundGame&) { answers.push_back(ms_since(pressed)); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int searches = argc > 1 ? std::atoi(argv[1]) : 20;
    const int games = argc > 2 ? std::atoi(argv[2]) : 2;
    if (netlib_start() != NET_OK)
        return 2;
    std::vector<double> first, last, list;
    int short_of = 0;
    for (int i = 0; i < searches; i++) {
        FoundGame found[FOUND_GAMES_MAX];
        SearchHooks hooks;
        hooks.found = note_answer;
        answers.clear();
        pressed = Clock::now();
        const int n = search_for_games(netlib_discovery_port(), SEARCH_MS, found, FOUND_GAMES_MAX, hooks);
        list.push_back(ms_since(pressed));
        if (n < games)
            short_of++;
        if (!answers.empty()) {
            first.push_back(answers.front());
            last.push_back(answers.back());
        }
    }
    std::printf("searches %d, games expected %d, searches that found fewer %d\n", searches, games, short_of);
    std::printf("first answer: median %.2f ms, slowest %.2f ms\n", median(first),
                first.empty() ? 0 : *std::max_element(first.begin(), first.end()));
    std::printf("last answer:  median %.2f ms, slowest %.2f ms\n", median(last),
                last.empty() ? 0 : *std::max_element(last.begin(), last.end()));
    std::printf("Search to list: median %.1f ms, slowest %.1f ms\n", median(list),
                *std::max_element(list.begin(), list.end()));
    netlib_stop();
    return short_of == 0 ? 0 : 1;
}
