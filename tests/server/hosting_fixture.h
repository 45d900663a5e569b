// A dedicated server and its bots as child processes on 127.0.0.1 (or in a
// lossy namespace), each writing its output to a file of the test's own
// directory; helpers that wait, bounded, for what they print.
#pragma once

#include "tests/e2e/process.h"
#include "tests/server/bot_output.h"
#include "tests/server/loss_namespace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class Hosting : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // pelmira-server --players N --port <port> and `extra`.
    void start_server(int players, const std::vector<std::string>& extra = {});
    // pelmira-bot 127.0.0.1:<port> --walk W --seconds S; returns its index.
    int start_bot(const std::string& walk, int seconds, const std::vector<std::string>& extra = {});

    std::vector<std::string> server_lines() const;
    // True once a server line starting with `prefix` is there, within `timeout_ms`.
    bool wait_for_server_line(const std::string& prefix, int timeout_ms, int count = 1);
    int count_server_lines(const std::string& prefix) const;
    BotView bot_view(int i) const;
    std::string bot_output_path(int i) const;
    std::string server_output_path() const;

    // The commands run inside `ns` when it is set.
    const LossNamespace* ns = nullptr;
    std::string dir;
    int port = 0;
    std::unique_ptr<Process> server;
    int servers_started = 0;  // each server writes a file of its own
    std::vector<std::unique_ptr<Process>> bots;
};

// Whether every bot of `views` holds every other bot's walk end as the
// latest state of one of its players, with active 1. On false, *why says
// which pair is missing.
bool all_agree(const std::vector<BotView>& views, std::string* why);
