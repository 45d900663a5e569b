// Test support: a server and its clients as separate network game records
// in one process, each with its own player table, joined over one driver.
#pragma once

#include "netplay/net_game.h"

#include <memory>
#include <vector>

struct TickMember {
    PlayerTable players{};
    NetGame game;
};

// Every player record of the table at the start values of a game of
// `count`: player 1 and players 2 to count active, x 0, y 1, facing 4,
// frame 2; the others inactive.
void start_players(PlayerTable& players, int count);

// Player n of a member's table.
PlayerRecord& record(NetGame& game, int n);

// Bounded wait for a message on the connection: the size conn_pending
// reports, 0 when none came within `ms` milliseconds.
int wait_for_message(NetConn* conn, int ms = 3000);

// Begins a two-player game of the member over one connection (as client
// when is_client is 1), with `listener` as the server's listening
// connection. False when the game could not begin.
bool begin_pair_game(TickMember& member, NetConn* conn, int is_client, NetConn* listener = nullptr);

class TickGroup {
public:
    // Opens a listener on the driver and joins count - 1 clients to it one
    // after another: client k is the server's player k + 1. Every game is
    // begun. False when a connection could not be made.
    bool join(int driver_id, int count);
    NetGame& server() { return members_[0]->game; }
    // The client that is the server's player p (2 to count).
    NetGame& client(int p) { return members_[p - 1]->game; }
    NetConn* listener() const { return listener_; }
    int count() const { return static_cast<int>(members_.size()); }

private:
    std::vector<std::unique_ptr<TickMember>> members_;
    NetConn* listener_ = nullptr;
};
