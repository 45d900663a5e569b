// net_bench: round trips and one-way streams of 100-byte messages between two
// processes on 127.0.0.1 over raw UDP, this library and ENet; prints every
// run, the medians and the ratios that measure the library's own overhead.
// Within a run the transports share one pair of processes and take turns in
// short segments, so that each ratio compares figures taken under the same
// placement of the two processes and the same load of the machine.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/net/bench_mode.h"
#include "bench/net/loss_ladder.h"

namespace {

// Parses the command line, then either hands over to the loss ladder or runs the benchmark. Each
// run calls run_exchange once for the round-trip modes and once for the stream modes, with all the
// chosen transports together. A mode's index in MODES also selects its entry in failed and rates
// and is what print_ratio takes. Results that succeed are added to rates, from which the medians
// and ratios are worked out after the last run. A mode that fails is left out of later runs and of
// the ratios. The exit code is 2 for a bad command line and 1 for a failure.
struct ModeEntry {
    const char* key;
    const char* label;
    Exchange exchange;
    Transport transport;
};

// The order is relied on below: print_ratio is called with fixed indices, 0 to 2 for round trips
// and 3 to 5 for streams.
const ModeEntry MODES[] = {
    {"a", "raw UDP, 104 + 8 bytes each way", Exchange::ROUND_TRIPS, RAW_UDP},
    {"b", "this library, internet driver", Exchange::ROUND_TRIPS, NETLIB},
    {"c", "ENet reliable packets", Exchange::ROUND_TRIPS, ENET},
    {"a'", "raw UDP, window 16, acknowledged", Exchange::STREAM, RAW_UDP},
    {"b'", "this library, internet driver", Exchange::STREAM, NETLIB},
    {"c'", "ENet reliable, flush per send, window 16", Exchange::STREAM, ENET},
};
constexpr int MODE_COUNT = sizeof MODES / sizeof MODES[0];

struct Options {
    int runs = 3;
    int segments = 10;
    uint64_t round_trips = 5000;
    uint64_t messages = 20000;
    uint64_t warmup = 2000;
    double wait_seconds = 10;
    double timed_seconds = 60;
    std::string modes = "a,b,c,a',b',c'";
    std::string loss;  // loss rates for the loss ladder; empty: the modes above
    double loss_seconds = 5;
};

void usage() {
    std::fprintf(stderr,
                 "usage: net_bench [--runs N] [--segments N] [--round-trips N] [--messages N] [--warmup N]\n"
                 "                 [--wait-seconds S] [--timed-seconds S] [--modes a,b,c,a',b',c']\n"
                 "       net_bench --loss 0,1,5,20 [--loss-seconds S] [--wait-seconds S]   (as root)\n");
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        // Options come strictly in pairs of name and value, so a name at the very end is refused,
        // and so is a lone --help.
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (name == "--runs")
            options.runs = static_cast<int>(std::strtol(value, &end, 10));
        else if (name == "--segments")
            options.segments = static_cast<int>(std::strtol(value, &end, 10));
        else if (name == "--round-trips")
            options.round_trips = std::strtoull(value, &end, 10);
        else if (name == "--messages")
            options.messages = std::strtoull(value, &end, 10);
        else if (name == "--warmup")
            options.warmup = std::strtoull(value, &end, 10);
        else if (name == "--wait-seconds")
            options.wait_seconds = std::strtod(value, &end);
        else if (name == "--timed-seconds")
            options.timed_seconds = std::strtod(value, &end);
        else if (name == "--loss-seconds")
            options.loss_seconds = std::strtod(value, &end);
        else if (name == "--modes") {
            // Text values skip the number check below, because end is still null for them.
            options.modes = value;
            continue;
        } else if (name == "--loss") {
            options.loss = value;
            continue;
        } else
            return false;
        // Refuses a value without digits, where end has not moved, and one with anything after the
        // number, such as 10x.
        if (end == value || *end != '\0')
            return false;
    }
    // Everything checked here must be above zero. The warm-up is not in the list because 0 is a
    // valid choice for it.
    return options.loss_seconds > 0 && options.runs > 0 && options.segments > 0 && options.round_trips > 0 && options.messages > 0 && options.wait_seconds > 0 &&
           options.timed_seconds > 0;
}

// "0,1,5,20" as percentages from 0 to 100; false on anything else.
bool parse_rates(const std::string& text, std::vector<int>& rates) {
    // For "0,1,5,20" the items start at 0, 2, 4 and 6, and the last one, with no comma after it,
    // ends the loop with success. A trailing comma leaves at equal to the size, where substr still
    // works and gives an empty item, which is refused. An empty text fails in the same way.
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        long rate = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || rate < 0 || rate > 100)
            return false;
        rates.push_back(static_cast<int>(rate));
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
    return false;
}

// Commas around both the list and the key make the match exact, so a' in the list does not select
// a.
bool selected(const Options& options, const char* key) {
    std::string list = "," + options.modes + ",";
    return list.find("," + std::string(key) + ",") != std::string::npos;
}

// If the file cannot be read, the three parts stay empty and only the spaces between them are
// returned.
std::string load_average() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Takes a copy, because the caller's values must stay in run order for print_ratio. An even count
// averages the middle two: 1, 2, 4, 10 give 3. The list must not be empty, which the callers check
// beforehand.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char* unit_of(const ModeEntry& mode) {
    return mode.exchange == Exchange::STREAM ? "messages/s" : "round trips/s";
}

// Each mode's rate in every run, empty when it was not run, not built or failed.
using RunRates = std::vector<double>[MODE_COUNT];

// The ratio of two modes: the median of the ratios within each run.
void print_ratio(const RunRates& rates, int top, int bottom, bool has_goal) {
    // Keys are one or two characters long, so the padding is 4 for two short keys and 2 for two
    // long ones, which lines up the figures.
    int pad = static_cast<int>(6 - std::strlen(MODES[top].key) - std::strlen(MODES[bottom].key));
    std::printf("  (%s)/(%s) %*s", MODES[top].key, MODES[bottom].key, pad, "");
    const std::vector<double>& a = rates[top];
    const std::vector<double>& b = rates[bottom];
    // Entries are paired by index, which only works if both modes have a figure for the same runs.
    // A mode that was not chosen, not built or has failed has none and gives n/a.
    if (a.empty() || a.size() != b.size()) {
        std::printf(" n/a\n");
        return;
    }
    std::vector<double> ratios;
    // Rates of 90 and 120 against 100 and 100 give 0.9 and 1.2, so the median is 1.05. Dividing
    // within a run first keeps a slow run from distorting the result, as it slows both sides.
    for (size_t r = 0; r < a.size(); r++)
        ratios.push_back(a[r] / b[r]);
    double ratio = median(ratios);
    std::printf(" %.3f", ratio);
    if (has_goal)
        std::printf("   goal 0.95: %-7s", ratio >= 0.95 ? "met" : "not met");
    std::printf("   runs:");
    for (double each : ratios)
        std::printf(" %.3f", each);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    // A peer that ended early must show as a failed write, not kill the bench.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    if (!parse_options(argc, argv, options)) {
        usage();
        return 2;
    }
    // A list of loss rates replaces the normal benchmark, so the mode, run and segment options
    // have no effect then.
    if (!options.loss.empty()) {
        LossLadderOptions ladder{{}, options.loss_seconds, options.wait_seconds};
        if (!parse_rates(options.loss, ladder.rates)) {
            usage();
            return 2;
        }
        return run_loss_ladder(ladder);
    }
    std::printf("net_bench: 100-byte messages between two processes on 127.0.0.1, both polling\n");
    std::printf("  %d runs of %d segments per transport, interleaved; a segment is %llu round trips or %llu\n"
                "  messages, after %llu untimed; a run starts no new round after %.0f s\n",
                options.runs, options.segments, static_cast<unsigned long long>(options.round_trips),
                static_cast<unsigned long long>(options.messages), static_cast<unsigned long long>(options.warmup),
                options.timed_seconds);
    std::printf("  load average at start: %s\n", load_average().c_str());

    RunRates rates;
    bool failed[MODE_COUNT] = {};
    bool any_failure = false;
    for (int run = 1; run <= options.runs; run++) {
        for (Exchange exchange : {Exchange::ROUND_TRIPS, Exchange::STREAM}) {
            BenchParams params{options.warmup,
                               exchange == Exchange::STREAM ? options.messages : options.round_trips,
                               options.segments,
                               options.wait_seconds,
                               static_cast<uint64_t>(options.wait_seconds * 20e6),
                               options.timed_seconds,
                               {}};
            bool any = false;
            for (int m = 0; m < MODE_COUNT; m++) {
                bool use = MODES[m].exchange == exchange && selected(options, MODES[m].key) && !failed[m];
                // The flags are combined with |= because two modes share each transport. A plain
                // assignment would let the stream entry of raw UDP clear the flag that its
                // round-trip entry had just set.
                params.use[MODES[m].transport] |= use;
                any |= use;
            }
            // Happens when no mode of this exchange was chosen, as for streams with --modes a,b,
            // or when all of them have failed.
            if (!any)
                continue;
            ExchangeResult result = run_exchange(params, exchange);
            for (int m = 0; m < MODE_COUNT; m++) {
                const ModeEntry& mode = MODES[m];
                if (mode.exchange != exchange || !params.use[mode.transport])
                    continue;
                std::printf("run %d  (%s)%*s %-42s ", run, mode.key, static_cast<int>(3 - std::strlen(mode.key)), "",
                            mode.label);
                // The result covers the whole exchange, so one failing transport marks every mode
                // that took part in it as failed, and none of them is tried again.
                if (!result.ok) {
                    failed[m] = true;
                    any_failure = true;
                    std::printf("FAILED: %s\n", result.error.c_str());
                } else if (result.rate[mode.transport] == 0) {
                    std::printf("not built (no netlib target yet)\n");
                } else {
                    rates[m].push_back(result.rate[mode.transport]);
                    std::printf("%12.0f %s%s\n", result.rate[mode.transport], unit_of(mode),
                                result.cut_short ? " (cut short by --timed-seconds)" : "");
                }
            }
            std::fflush(stdout);
        }
    }

    std::printf("medians of %d runs, best run in brackets (load average now: %s)\n", options.runs,
                load_average().c_str());
    for (int m = 0; m < MODE_COUNT; m++) {
        const ModeEntry& mode = MODES[m];
        if (!selected(options, mode.key))
            continue;
        std::printf("  (%s)%*s %-42s ", mode.key, static_cast<int>(3 - std::strlen(mode.key)), "", mode.label);
        // This test comes first because a mode may have figures from runs before the one that
        // failed; no median is given for those.
        if (failed[m])
            std::printf("failed\n");
        else if (rates[m].empty())
            std::printf("not built (no netlib target yet)\n");
        else
            std::printf("%12.0f %s (%.0f)\n", median(rates[m]), unit_of(mode),
                        *std::max_element(rates[m].begin(), rates[m].end()));
    }
    // Figures from before a failure are dropped here, so that the ratios below show n/a for that
    // mode.
    for (int m = 0; m < MODE_COUNT; m++) {
        if (failed[m])
            rates[m].clear();
    }
    std::printf("ratios: median of the ratios within each run\n");
    // Only the comparisons with raw UDP have a goal; those with ENet are for information.
    print_ratio(rates, 1, 0, true);
    print_ratio(rates, 1, 2, false);
    print_ratio(rates, 4, 3, true);
    print_ratio(rates, 4, 5, false);
    if (any_failure)
        std::fprintf(stderr, "net_bench: a mode failed (see above)\n");
    // Missing a goal does not change the exit code.
    return any_failure ? 1 : 0;
}
