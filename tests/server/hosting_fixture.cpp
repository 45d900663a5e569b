// Starting and watching the server and the bots.
#include "tests/server/hosting_fixture.h"

#include "tests/e2e/temp_dir.h"
#include "tests/e2e/wait_until.h"
#include "tests/server/raw_udp.h"

#include <fstream>

// Runs one server and a number of bots for each test and watches them through the text files they
// write. SetUp provides the directory and port that start_server and start_bot rely on, so it has
// to succeed first. The waiting and viewing methods keep no parsed state: each call reads the
// current output again. all_agree compares the resulting bot views with one another.
void Hosting::SetUp() {
    dir = make_temp_dir("plm_hosting");
    ASSERT_FALSE(dir.empty());
    port = free_udp_port();
    ASSERT_GT(port, 0);
}

void Hosting::TearDown() {
    // The programs write into dir, so they are stopped before their output is printed and the
    // directory removed.
    for (auto& bot : bots)
        bot->stop();
    // Null when the test started no server through the fixture.
    if (server)
        server->stop();
    if (HasFailure()) {
        // Keep what the programs said next to the failure.
        for (const std::string& line : server_lines())
            std::printf("server| %s\n", line.c_str());
    }
    remove_tree(dir);
}

void Hosting::start_server(int players, const std::vector<std::string>& extra) {
    std::vector<std::string> argv = {PLM_SERVER_BINARY, "--players", std::to_string(players), "--port", std::to_string(port)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // Searches are answered only where a test asks for them: the servers
    // of the other tests keep off the machine's discovery port.
    bool discovery_asked = false;
    for (const std::string& arg : extra)
        discovery_asked = discovery_asked || arg.rfind("--discovery-port", 0) == 0;
    if (!discovery_asked)
        argv.push_back("--no-discovery");
    // Wrapped last, so that the namespace command encloses the complete argument list.
    if (ns)
        argv = ns->inside(argv);
    // Counted before the path is built: the first server writes server1.txt, a second one
    // server2.txt. Lines of an earlier server therefore can't satisfy a wait for the new one.
    servers_started++;
    server = std::make_unique<Process>(argv, std::vector<std::string>{"PATH=" + current_path()}, dir,
                                       server_output_path());
}

int Hosting::start_bot(const std::string& walk, int seconds, const std::vector<std::string>& extra) {
    // Taken before the push, so the same number is the bot's place in bots and part of its file
    // name.
    const int i = static_cast<int>(bots.size());
    std::vector<std::string> argv = {PLM_BOT_BINARY, "127.0.0.1:" + std::to_string(port), "--walk", walk, "--seconds",
                                     std::to_string(seconds)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (ns)
        argv = ns->inside(argv);
    bots.push_back(std::make_unique<Process>(argv, std::vector<std::string>{"PATH=" + current_path()}, dir,
                                             bot_output_path(i)));
    return i;
}

std::string Hosting::server_output_path() const {
    return dir + "/server" + std::to_string(servers_started) + ".txt";
}

std::string Hosting::bot_output_path(int i) const {
    return dir + "/bot" + std::to_string(i) + ".txt";
}

std::vector<std::string> Hosting::server_lines() const {
    std::vector<std::string> lines;
    // If the file can't be opened, the loop reads nothing and the result is empty.
    std::ifstream in(server_output_path());
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

int Hosting::count_server_lines(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : server_lines())
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

bool Hosting::wait_for_server_line(const std::string& prefix, int timeout_ms, int count) {
    // The count covers all lines since this server started. To wait for a new line, pass the
    // present count plus one: with two "stats" lines already there, 3 waits for the next.
    return wait_until([&] { return count_server_lines(prefix) >= count; }, [&] { return server->running(); },
                      timeout_ms, 50);
}

BotView Hosting::bot_view(int i) const {
    return read_bot_view(bot_output_path(i));
}

// Checks every ordered pair, so three views mean six checks; fewer than two views agree trivially.
// *why is written only on failure.
bool all_agree(const std::vector<BotView>& views, std::string* why) {
    for (size_t b = 0; b < views.size(); b++) {
        for (size_t a = 0; a < views.size(); a++) {
            if (a == b)
                continue;
            // Until the walk has ended, walk_end is just its initial (0,0) and can't be compared.
            if (!views[a].walk_ended) {
                *why = "bot " + std::to_string(a) + " has not finished its walk";
                return false;
            }
            bool held = false;
            // The views don't say which slot b gave to a, so all slots are searched. Only the last
            // record of a slot counts, since earlier ones show where a player used to be.
            for (int p = 2; p <= 8 && !held; p++) {
                const std::vector<SeenRecord>& seen = views[b].seen[p];
                held = !seen.empty() && seen.back().active == 1 && seen.back().at == views[a].walk_end;
            }
            if (!held) {
                *why = "bot " + std::to_string(b) + " does not hold bot " + std::to_string(a) + " where it stands";
                return false;
            }
        }
    }
    return true;
}
