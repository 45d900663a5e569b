// Chat through the dedicated server in a namespace that drops 20 % of UDP
// packets: every line reaches every player once and in order, and the
// server's log holds each line once.
#include "tests/e2e/wait_until.h"
#include "tests/server/hosting_fixture.h"

#include <signal.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int LONG_RUN_SECONDS = 300;  // the test stops the bots itself
constexpr int LINES_EACH = 8;          // said at once: more than one round carries

// The chat lines a bot printed from the player of that name, in order.
std::vector<std::string> heard_from(const BotView& view, const std::string& name) {
    std::vector<std::string> texts;
    for (const BotEvent& e : view.events)
        if (e.event == "chat" && e.name == name)
            texts.push_back(e.text);
    return texts;
}

// The texts of the server's chat lines from the player of that name.
std::vector<std::string> logged_from(const std::vector<std::string>& lines, const std::string& name) {
    std::vector<std::string> texts;
    const std::string marker = " \"" + name + "\": ";
    for (const std::string& line : lines) {
        const size_t at = line.find(marker);
        if (line.rfind("player ", 0) == 0 && at != std::string::npos)
            texts.push_back(line.substr(at + marker.size()));
    }
    return texts;
}

int joined_lines(const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind("player ", 0) == 0 && line.find(" joined from ") != std::string::npos ? 1 : 0;
    return n;
}

TEST_F(Hosting, UnderTwentyPercentLossEveryChatLineArrivesOnceAndInOrder) {
    LossNamespace lossy(20);
    if (!lossy.ready())
        GTEST_SKIP() << "no lossy network namespace: " << lossy.why();
    ns = &lossy;
    start_server(6);
    ASSERT_TRUE(wait_for_server_line("listening on", 10000));
    // The listeners sit down first: a player hears what is said after it
    // has joined.
    const std::vector<std::string> listeners = {"Lu", "Mo", "Ned"};
    for (const std::string& name : listeners)
        start_bot("still", LONG_RUN_SECONDS, {"--name", name});
    ASSERT_TRUE(wait_until([&] { return joined_lines(server_lines()) == 3; }, [&] { return server->running(); },
                           60000, 100));
    // Then the talkers, each saying all its lines at once.
    const std::vector<std::string> talkers = {"Ann", "Bob", "Cy"};
    std::map<std::string, std::vector<std::string>> said;
    for (const std::string& name : talkers) {
        std::vector<std::string> args = {"--name", name};
        for (int i = 0; i < LINES_EACH; i++) {
            said[name].push_back(name + " says " + std::to_string(i) + (i % 2 ? " twice" : ""));
            args.push_back("--say");
            args.push_back(said[name].back());
        }
        start_bot("R10", LONG_RUN_SECONDS, args);
    }
    auto complete = [&] {
        for (int b = 0; b < 3; b++) {
            const BotView view = bot_view(b);
            for (const std::string& talker : talkers)
                if (heard_from(view, talker).size() < said[talker].size())
                    return false;
        }
        return true;
    };
    ASSERT_TRUE(wait_until(complete, [&] { return server->running(); }, 120000, 200))
        << "not every listener heard every line";
    // Resends still on their way would show as repeated lines now.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (int b = 0; b < 3; b++) {
        const BotView view = bot_view(b);
        for (const std::string& talker : talkers)
            EXPECT_EQ(heard_from(view, talker), said[talker]) << listeners[b] << " from " << talker;
        for (const std::string& listener : listeners)
            EXPECT_TRUE(heard_from(view, listener).empty()) << listeners[b] << " heard " << listener << " say something";
    }
    for (const std::string& talker : talkers)
        EXPECT_EQ(logged_from(server_lines(), talker), said[talker]) << "the server's log of " << talker;
    EXPECT_EQ(joined_lines(server_lines()), 6);
    for (auto& bot : bots) {
        bot->send_signal(SIGTERM);
        EXPECT_EQ(bot->wait(10000), 0);
    }
    server->send_signal(SIGTERM);
    EXPECT_EQ(server->wait(10000), 0);
}

}  // namespace
