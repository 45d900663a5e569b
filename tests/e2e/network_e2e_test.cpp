// Network play on the real binary: game processes on 127.0.0.1, each under
// its own Xvfb, driven through the pause menu's "Network" and the set-up
// dialogs with xdotool. A server alone gives its wait up; one server and
// one client, then a server for three with two clients: after a client
// walks right, the server (and the other client) draw it where the two
// scroll positions put it, and the client's standard output holds its
// progress dots. The game's UDP port is fixed. Two games on the dedicated
// server see names and chat and are told when it ends; a game serving a
// loaded map stops its client at that map's wall.
#include "tests/e2e/dialog_frames.h"
#include "tests/e2e/game_fixture.h"
#include "tests/e2e/temp_dir.h"
#include "tests/e2e/wait_until.h"
#include "tests/e2e/window_close.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const Rgb WHITE{255, 255, 255};

// The set-up's dialogs on the screen.
constexpr ScreenFrame DRIVER_FRAME{100, 100, 475, 300};
constexpr ScreenFrame ADDRESS_FRAME{100, 100, 550, 225};
constexpr ScreenFrame COUNT_FRAME{100, 100, 450, 220};
constexpr ScreenFrame BOX_FRAME{100, 100, 400, 300};
constexpr ScreenPoint NETWORK_BUTTON{125, 190};
constexpr ScreenPoint DRIVER_CONTINUE{170, 275}, ADDRESS_CONTINUE{175, 205}, LISTEN{160, 185}, BOX_OK{250, 278};
// Where fields write their text, and where titles and message lines are.
constexpr ScreenPoint DRIVER_TEXT{108, 225}, ADDRESS_TEXT{108, 155}, COUNT_TEXT{113, 145};
constexpr ScreenPoint TITLE_AT{105, 105}, MESSAGE_AT{113, 127};
// Beside every dialog, over the ground of the start position.
constexpr ScreenPoint POINTER_SPOT{450, 400};
// The map editor's panel and its file prompt.
constexpr ScreenFrame MAP_PANEL_FRAME{0, 0, 100, 15}, FILE_PROMPT_FRAME{100, 100, 450, 225};
constexpr ScreenPoint LEVEL_EDITOR_BUTTON{125, 140}, MAP_CONTINUE{60, 45}, MAP_LOAD{60, 85};
constexpr ScreenPoint PROMPT_CONFIRM{160, 185}, MAP_PROMPT_TEXT{108, 145};
// The local player's walk frame.
constexpr int PLAYER_X = 304, PLAYER_Y = 176, SPRITE = 32;

// One game with its own X server. The end-to-end fixture's helpers serve
// every seat.
class Seat : public GameE2E {
public:
    void TestBody() override {}
    // Starts Xvfb and the game and brings it into play; "" or what went wrong.
    std::string open(const std::string& name) {
        SetUp();
        if (!xvfb_ || !xvfb_->ready())
            return "no X server";
        game_ = start();
        live_ = std::make_unique<LiveScreen>(xvfb_->framebuffer_path());
        return reach_play(*game_, name);
    }
    ~Seat() override {
        if (game_)
            game_->process().stop();
    }

    bool running() { return game_ && game_->process().running(); }
    std::string output() const { return game_ ? game_->output() : ""; }
    const LiveScreen& live() const { return *live_; }

    bool wait_for(const std::function<bool()>& ready, int timeout_ms = 10000) {
        return wait_until(ready, [&] { return running(); }, timeout_ms);
    }
    bool titled(ScreenFrame frame, const std::string& title) {
        return frame_shown(*live_, frame) &&
               text_mismatches(*live_, TITLE_AT.x, TITLE_AT.y, title, WHITE, static_cast<int>(title.size())) == 0;
    }
    bool message_reads(const std::string& text) {
        return text_mismatches(*live_, MESSAGE_AT.x, MESSAGE_AT.y, text, WHITE, static_cast<int>(text.size())) == 0;
    }
    // Waits for the dialog of that frame and title.
    bool shows(ScreenFrame frame, const std::string& title, int timeout_ms = 10000) {
        return wait_for([&] { return titled(frame, title); }, timeout_ms);
    }
    bool field_reads(ScreenPoint at, const std::string& text) {
        return wait_for([&] { return text_mismatches(*live_, at.x, at.y, text, WHITE, FIELD_CHARS) == 0; }, 5000);
    }
    // Clicks a control once and waits until the dialog titled `title` has
    // gone. The short hold leaves the next dialog's control under the
    // pointer alone.
    bool click_away(ScreenPoint at, ScreenFrame frame, const std::string& title) {
        if (!click_at(display(), at.x, at.y, 20) || !move_pointer(display(), PARK_X, PARK_Y))
            return false;
        return wait_for([&] { return !titled(frame, title); }, 6000);
    }
    // The same for a box the program answers by waiting for its peers: the
    // screen keeps the box, but the pointer, shown only while a dialog runs,
    // goes from beside it.
    bool pointer_gone() {
        for (int y = POINTER_SPOT.y + 2; y < POINTER_SPOT.y + 10; y++)
            for (int x = POINTER_SPOT.x + 2; x < POINTER_SPOT.x + 5; x++)
                if (!is_ground(live_->at(x, y)))
                    return false;
        return true;
    }
    // Presses the button at `at` and lets go only once the pointer has left
    // it: a box that opens under the same button meanwhile is not clicked.
    bool press_and_leave(ScreenPoint at) {
        return run_tool({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), "mousedown", "1", "sleep",
                         "0.05", "mousemove", std::to_string(POINTER_SPOT.x), std::to_string(POINTER_SPOT.y),
                         "mouseup", "1"},
                        display_env(display()), 4000) == 0;
    }
    // Clicks once and waits until the box titled `title` has given way to
    // another dialog or to a wait. A running box may not have drawn the
    // pointer at its new place yet, so a wait is taken for one only once
    // the pointer has stayed away for a second; the waits for peers last
    // longer than that.
    bool click_into_wait(ScreenPoint at, const std::string& title) {
        if (!press_and_leave(at))
            return false;
        auto gone_since = std::chrono::steady_clock::now();
        auto moved_on = [&] {
            if (!titled(BOX_FRAME, title))
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (!pointer_gone())
                gone_since = now;
            return now - gone_since >= std::chrono::seconds(1);
        };
        return wait_for(moved_on, 6000);
    }
    bool type_into(ScreenPoint field, const std::string& text) {
        return type_text(display(), text) && move_pointer(display(), PARK_X, PARK_Y) && field_reads(field, text);
    }
    // The pause menu's "Network", driver 3: up to the address dialog.
    std::string to_address_dialog() {
        if (hold_key(display(), "F12", 60))
            wait_for([&] { return frame_shown(*live_, PAUSE_FRAME); }, 4000);
        if (!frame_shown(*live_, PAUSE_FRAME))
            return "the pause menu never showed";
        if (!click_away(NETWORK_BUTTON, PAUSE_FRAME, "Paused") || !shows(DRIVER_FRAME, "Available Network Drivers"))
            return "\"Network\" did not open the driver dialog";
        if (!type_into(DRIVER_TEXT, "3"))
            return "the driver field never showed 3";
        if (!click_away(DRIVER_CONTINUE, DRIVER_FRAME, "Available Network Drivers") ||
            !shows(ADDRESS_FRAME, "Connecting"))
            return "driver 3 did not lead to the address dialog";
        return "";
    }
    // Becomes the server for `players` and confirms the start message.
    std::string listen(const std::string& players) {
        const std::string to = to_address_dialog();
        if (!to.empty())
            return to;
        if (!click_away(ADDRESS_CONTINUE, ADDRESS_FRAME, "Connecting") || !shows(COUNT_FRAME, "Network game"))
            return "a blank address did not ask for the number of players";
        if (!type_into(COUNT_TEXT, players))
            return "the count field never showed " + players;
        if (!click_away(LISTEN, COUNT_FRAME, "Network game") || !shows(BOX_FRAME, "Starting as server"))
            return "\"Listen\" did not start the server";
        if (!click_into_wait(BOX_OK, "Starting as server"))
            return "the server's start message stayed";
        // The port is fixed: a test run elsewhere on this machine may hold it.
        if (titled(BOX_FRAME, "WARNING") && message_reads("Couldn't open connection"))
            return "UDP port 24785 is in use by another program; run the test again once it is free";
        return "";
    }
    // Becomes a client of `address` and confirms the start message.
    std::string connect(const std::string& address) {
        const std::string to = to_address_dialog();
        if (!to.empty())
            return to;
        if (!type_into(ADDRESS_TEXT, address))
            return "the address field never showed " + address;
        if (!click_away(ADDRESS_CONTINUE, ADDRESS_FRAME, "Connecting") || !shows(BOX_FRAME, "Starting as client"))
            return "the address did not start a client";
        if (!click_into_wait(BOX_OK, "Starting as client"))
            return "the client's start message stayed";
        return "";
    }
    // Waits (at most 20 s: a poll a second) for a message box with this
    // title and first line, and confirms it.
    std::string confirm(const std::string& title, const std::string& text) {
        if (!wait_for([&] { return titled(BOX_FRAME, title) && message_reads(text); }, 20000))
            return "\"" + text + "\" never showed; output: " + output();
        if (!click_into_wait(BOX_OK, title))
            return "\"" + text + "\" stayed";
        return "";
    }
    // Back in the frame loop: the ground shows where the dialogs were.
    bool box_shows(int timeout_ms) {
        return wait_for([&] { return frame_shown(*live_, BOX_FRAME); }, timeout_ms);
    }
    bool playing(int timeout_ms = 10000) {
        return wait_for([&] {
            return !frame_shown(*live_, BOX_FRAME) && near(live_->at(150, 280), FIXTURE_GROUND_COLOUR, 12) &&
                   near(live_->at(440, 130), FIXTURE_GROUND_COLOUR, 12);
        }, timeout_ms);
    }
    // The local x as keypad * prints it: line 2 of the console reads
    // "X position: x" for one x of the walk, -6 steps at a time.
    bool printed_x(int* x) {
        if (!show_console(*game_))
            return false;
        // The console holds the greeting and the game's own lines (players
        // joining), so the print may be on any line: the latest one counts.
        auto read = [&] {
            for (int line = 8; line >= 2; line--)  // the last of the nine lines first
                for (int steps = 0; steps <= 80; steps++)
                    if (text_mismatches(*live_, 292, 22 + 10 * line, "X position: " + std::to_string(-6 * steps),
                                        Rgb{0, 255, 0}, 33, 8) == 0) {
                        *x = -6 * steps;
                        return true;
                    }
            return false;
        };
        // One press prints once, however busy the frame loop.
        if (!hold_key(display(), "KP_Multiply", 45))
            return false;
        return wait_for(read, 5000);
    }
    // A standing remote player at screen x `px`: the stand colour across the
    // sprite on its middle row and ground just right of it.
    bool sprite_at(const auto& picture, int px) {
        const int y = PLAYER_Y + SPRITE / 2;
        return near(picture.at(px + 1, y), FIXTURE_STAND_COLOUR) &&
               near(picture.at(px + SPRITE - 2, y), FIXTURE_STAND_COLOUR) &&
               near(picture.at(px + 1, PLAYER_Y + 1), FIXTURE_STAND_COLOUR) &&
               near(picture.at(px + 1, PLAYER_Y + SPRITE - 2), FIXTURE_STAND_COLOUR) &&
               is_ground(picture.at(px + SPRITE + 1, y)) && is_ground(picture.at(px + 1, PLAYER_Y - 2));
    }
    bool shows_remote_at(int px) {
        return wait_for([&] { return sprite_at(*live_, px); }, 5000) && sprite_at(shot(), px);
    }
    // T, the line and "Send", each pressed once (presses are latched):
    // false when the chat line did not open, show the text or go away.
    bool say(const std::string& text) {
        if (!hold_key(display(), "t", 60) || !wait_for([&] { return frame_shown(*live_, CHAT_FRAME); }, 5000) ||
            !type_into(CHAT_TEXT, text))
            return false;
        return click_until_gone(SEND_BUTTON, CHAT_FRAME);
    }
    // Whether one of the console's lines 1 to 8 reads `text` (the console shown).
    bool console_has(const std::string& text) {
        for (int line = 1; line <= 8; line++)
            if (text_mismatches(*live_, 292, 22 + 10 * line, text, Rgb{0, 255, 0}, 33, 8) == 0)
                return true;
        return false;
    }
    bool shows_console() { return show_console(*game_); }
    const std::string& run_path() const { return game_->run_path(); }
    // One click at `at`, and the wait until `frame` has gone.
    bool click_until_gone(ScreenPoint at, ScreenFrame frame) {
        return click_at(display(), at.x, at.y, 20) && move_pointer(display(), PARK_X, PARK_Y) &&
               wait_for([&] { return !frame_shown(*live_, frame); }, 5000);
    }
    // F12, "Level Editor", "Load Map" of `name`, "Continue": back in play
    // on that map; "" or the step that failed.
    std::string load_map(const std::string& name) {
        if (!hold_key(display(), "F12", 60) || !wait_for([&] { return frame_shown(*live_, PAUSE_FRAME); }, 5000))
            return "the pause menu never showed";
        if (!click_until_gone(LEVEL_EDITOR_BUTTON, PAUSE_FRAME) ||
            !wait_for([&] { return frame_shown(*live_, MAP_PANEL_FRAME); }))
            return "\"Level Editor\" did not open the map editor";
        if (!click_at(display(), MAP_LOAD.x, MAP_LOAD.y, 20) || !move_pointer(display(), PARK_X, PARK_Y) ||
            !wait_for([&] { return frame_shown(*live_, FILE_PROMPT_FRAME); }))
            return "\"Load Map\" did not ask for a file";
        if (!type_into(MAP_PROMPT_TEXT, name))
            return "the file prompt never showed " + name;
        if (!click_until_gone(PROMPT_CONFIRM, FILE_PROMPT_FRAME) ||
            !wait_for([&] { return frame_shown(*live_, MAP_PANEL_FRAME); }))
            return "the map was not loaded; output: " + output();
        if (!click_until_gone(MAP_CONTINUE, MAP_PANEL_FRAME))
            return "\"Continue\" did not leave the editor";
        return "";
    }
    bool walk_right(int hold_ms) { return hold_key(display(), "Right", hold_ms); }
    bool walk_down(int hold_ms) { return hold_key(display(), "Down", hold_ms); }
    Screenshot screenshot() { return shot(); }
    bool abort_key() { return hold_key(display(), "grave", 60); }
    bool close_window() { return request_window_close(display(), window_); }
    int exit_code(int timeout_ms) { return game_->process().wait(timeout_ms); }

private:
    std::unique_ptr<GameSession> game_;
    std::unique_ptr<LiveScreen> live_;
};

class NetworkE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        if (!x_tools_available(&missing))
            GTEST_SKIP() << missing << " is not installed; the end-to-end tests need Xvfb, xdotool and import";
    }

    // A server for `players` and players - 1 clients, gathered through the
    // dialogs; "" or what went wrong.
    std::string gather(int players) {
        for (int i = 0; i < players; i++) {
            seats.push_back(std::make_unique<Seat>());
            const std::string opened = seats.back()->open(i == 0 ? "server" : "client");
            if (!opened.empty())
                return "seat " + std::to_string(i) + ": " + opened;
        }
        Seat& server = *seats[0];
        std::string step = server.listen(std::to_string(players));
        if (!step.empty())
            return "server: " + step;
        const char* found[] = {"Found 1st player!", "Found 2nd player!"};
        for (int i = 1; i < players; i++) {
            // With the port given and without: both name the default port.
            step = seats[i]->connect(i == 1 ? "127.0.0.1" : "127.0.0.1:24785");
            if (!step.empty())
                return "client " + std::to_string(i) + ": " + step;
            if (i <= 2 && !(step = server.confirm("Connecting...", found[i - 1])).empty())
                return "server: " + step;
        }
        if (!(step = server.confirm("Connected", "Press OK to start game")).empty())
            return "server: " + step;
        for (int i = 1; i < players; i++)
            if (!(step = seats[i]->confirm("Connected", "Press OK to start game")).empty())
                return "client " + std::to_string(i) + ": " + step;
        for (auto& seat : seats)
            if (!seat->playing())
                return "a game did not go back to play; output: " + seat->output();
        return "";
    }

    // The first client walks right; every other seat then draws it standing
    // at (0 - x) + 304, 176, x being what the walker prints.
    void walker_seen_by_everyone() {
        Seat& walker = *seats[1];
        ASSERT_TRUE(walker.walk_right(400));
        sleep_ms(300);
        int x = 0;
        ASSERT_TRUE(walker.printed_x(&x)) << "the walker's position print was not read";
        // Even one step puts the walker's right edge beyond the local player's.
        ASSERT_LT(x, 0) << "the walk was not seen";
        for (size_t i = 0; i < seats.size(); i++) {
            if (i != 1) {
                EXPECT_TRUE(seats[i]->shows_remote_at(0 - x + PLAYER_X))
                    << "seat " << i << " does not draw the walker at " << 0 - x + PLAYER_X;
            }
        }
        for (size_t i = 1; i < seats.size(); i++) {
            const std::string out = seats[i]->output();
            EXPECT_GE(std::count(out.begin(), out.end(), '.'), 1) << "client " << i << " printed no dots: " << out;
            EXPECT_EQ(out.find_first_not_of(".\n"), std::string::npos) << "client " << i << " printed: " << out;
        }
    }

    std::vector<std::unique_ptr<Seat>> seats;
};

TEST_F(NetworkE2E, AWaitingServerGivesUpOnTheAbortKeyOrEndsOnTheCloseButton) {
    seats.push_back(std::make_unique<Seat>());
    Seat& server = *seats[0];
    ASSERT_EQ(server.open("alone"), "");
    ASSERT_EQ(server.listen("4"), "");
    // Pressed once while the accept polls wait: the set-up fails and says so
    // in a box, which one more press of the key closes; play goes on.
    ASSERT_TRUE(server.abort_key());
    ASSERT_TRUE(server.box_shows(5000)) << "no notice after the abort key; output: " << server.output();
    const bool gave_up = server.abort_key() && server.playing(5000);
    ASSERT_TRUE(gave_up) << "the abort key did not end the wait; output: " << server.output();
    // Leaving closed the listening connection: the port can be opened again.
    ASSERT_EQ(server.listen("2"), "");
    ASSERT_TRUE(server.close_window());
    EXPECT_EQ(server.exit_code(5000), 0) << "output: " << server.output();
}

TEST_F(NetworkE2E, TwoPlayersSeeEachOtherWalk) {
    const std::string gathered = gather(2);
    ASSERT_EQ(gathered, "");
    walker_seen_by_everyone();
}

TEST_F(NetworkE2E, ThreePlayersThroughTheServer) {
    const std::string gathered = gather(3);
    ASSERT_EQ(gathered, "");
    walker_seen_by_everyone();
}

}  // namespace

namespace {

// A UDP port of the system's choosing, so as not to need the game's own.
std::string free_port() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    socklen_t size = sizeof bound;
    if (bind(probe, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0)
        return "";
    getsockname(probe, reinterpret_cast<sockaddr*>(&bound), &size);
    close(probe);
    return std::to_string(ntohs(bound.sin_port));
}

// The game joins a dedicated server as it joins a player's game: the
// server (which plays no one) and a bot that waits, then walks right.
TEST_F(NetworkE2E, TheGameJoinsADedicatedServerAndSeesTheBotWalk) {
    const std::string port = free_port();
    ASSERT_FALSE(port.empty());
    const std::string dir = make_temp_dir("plm_hosting_e2e");
    ASSERT_FALSE(dir.empty());
    const std::vector<std::string> env = {"PATH=" + current_path()};
    Process server({PLM_SERVER_BINARY, "--players", "3", "--port", port}, env, dir, dir + "/server.txt");
    // Long enough to stand while the game confirms its notices.
    Process bot({PLM_BOT_BINARY, "127.0.0.1:" + port, "--walk", "S150,R20", "--seconds", "120"}, env, dir,
                dir + "/bot.txt");
    seats.push_back(std::make_unique<Seat>());
    Seat& game = *seats.back();
    ASSERT_EQ(game.open("player"), "");
    ASSERT_EQ(game.connect("127.0.0.1:" + port), "");
    ASSERT_EQ(game.confirm("Connected", "Press OK to start game"), "");
    ASSERT_TRUE(game.playing());
    // The bot ends 20 steps right of the start: drawn at 0 + 120 + 304.
    EXPECT_TRUE(game.wait_for([&] { return game.sprite_at(game.live(), 120 + PLAYER_X); }, 30000))
        << "the bot is not drawn where it stands";
    EXPECT_TRUE(game.sprite_at(game.screenshot(), 120 + PLAYER_X));

    // And the bot sees the game's player walk.
    ASSERT_TRUE(game.walk_right(300));
    sleep_ms(300);
    int x = 0;
    ASSERT_TRUE(game.printed_x(&x));
    const std::string needle = "\"active\":1,\"x\":" + std::to_string(x) + ",\"y\":1";
    EXPECT_TRUE(wait_until(
        [&] {
            std::ifstream in(dir + "/bot.txt");
            std::stringstream text;
            text << in.rdbuf();
            return text.str().find(needle) != std::string::npos;
        },
        [&] { return bot.running(); }, 10000))
        << "the bot never saw the game's player at x " << x;
    server.send_signal(SIGTERM);
    EXPECT_EQ(server.wait(10000), 0);
    bot.stop();
    remove_tree(dir);
}

// Two games on pelmira-server: one draws the other's name above her
// sprite, a chat line typed in one shows in the other's console, and a
// Ctrl-C of the server brings up the end of the game in both.
TEST_F(NetworkE2E, TwoGamesOnADedicatedServerSeeNamesHearChatAndLearnOfItsEnd) {
    const std::string port = free_port();
    ASSERT_FALSE(port.empty());
    const std::string dir = make_temp_dir("plm_hosting_e2e");
    ASSERT_FALSE(dir.empty());
    Process server({PLM_SERVER_BINARY, "--players", "2", "--port", port}, {"PATH=" + current_path()}, dir,
                   dir + "/server.txt");
    const std::vector<std::string> names = {"Ann", "Bob"};
    for (const std::string& name : names) {
        seats.push_back(std::make_unique<Seat>());
        ASSERT_EQ(seats.back()->open(name), "") << name;
        ASSERT_EQ(seats.back()->connect("127.0.0.1:" + port), "") << name;
        ASSERT_EQ(seats.back()->confirm("Connected", "Press OK to start game"), "") << name;
        ASSERT_TRUE(seats.back()->playing()) << name;
    }
    Seat& ann = *seats[0];
    Seat& bob = *seats[1];

    // Ann walks right; Bob draws her where she stands, her name centred
    // above the sprite (3 pixels of gap, the font's 8 rows).
    ASSERT_TRUE(ann.walk_right(400));
    sleep_ms(300);
    int x = 0;
    ASSERT_TRUE(ann.printed_x(&x)) << "Ann's position print was not read";
    ASSERT_LT(x, 0) << "Ann did not walk";
    const int px = 0 - x + PLAYER_X;
    ASSERT_TRUE(bob.shows_remote_at(px)) << "Bob does not draw Ann at " << px;
    const int name_x = px + SPRITE / 2 - 8 * 3 / 2, name_y = PLAYER_Y - 3 - 8;
    EXPECT_TRUE(bob.wait_for([&] { return text_mismatches(bob.live(), name_x, name_y, "Ann", WHITE, 3) == 0; }))
        << "no \"Ann\" above her sprite";
    const Screenshot seen = bob.screenshot();
    EXPECT_EQ(text_mismatches(seen, name_x, name_y, "Ann", WHITE, 3), 0) << "no \"Ann\" above her sprite";
    EXPECT_TRUE(bob.sprite_at(seen, px));

    // Bob's chat line reaches Ann's console with his name.
    ASSERT_TRUE(bob.say("hi Ann")) << "Bob's chat line did not go";
    ASSERT_TRUE(ann.shows_console());
    EXPECT_TRUE(ann.wait_for([&] { return ann.console_has("Bob: hi Ann"); }, 10000))
        << "Ann's console never showed Bob's line";

    // Ctrl-C of the server: both games say the server ended the game and
    // play on.
    server.send_signal(SIGINT);
    EXPECT_EQ(server.wait(10000), 0);
    for (int i = 0; i < 2; i++) {
        Seat& seat = *seats[i];
        EXPECT_EQ(seat.confirm("Network game", "The server ended the game."), "") << names[i];
        EXPECT_TRUE(seat.wait_for([&] { return !frame_shown(seat.live(), BOX_FRAME); })) << names[i];
        EXPECT_TRUE(seat.running()) << names[i];
    }
    remove_tree(dir);
}

// The start-up map's file (26 x 25, empty layers, a closed border) with
// one more blocked cell: column 11, row 6, just right of the start cell.
// A value is stored as itself below 26 and one higher from 26 on.
std::vector<unsigned char> map_with_a_wall_right_of_the_start() {
    constexpr int W = 26, H = 25, CELLS = W * H, COLLISION = 2 + 4 * CELLS;
    std::vector<unsigned char> file(2 + 7 * CELLS, 0);
    file[0] = 27;  // 26
    file[1] = 25;
    for (int r = 0; r < H; r++)
        for (int c = 0; c < W; c++)
            file[COLLISION + c + W * r] = (r == 0 || r == H - 1 || c == 0 || c == W - 1) ? 1 : 0;
    file[COLLISION + 11 + W * 6] = 1;
    return file;
}

// A game serving after "Load Map" of a map with a wall right of the start:
// its client is sent that map, and the wall stops the client's walk right
// where the host's map has it, while a walk one row lower passes.
TEST_F(NetworkE2E, TheHostsMapStopsTheClientAtItsWall) {
    seats.push_back(std::make_unique<Seat>());
    seats.push_back(std::make_unique<Seat>());
    Seat& host = *seats[0];
    Seat& client = *seats[1];
    ASSERT_EQ(host.open("Host"), "");
    ASSERT_EQ(client.open("Guest"), "");
    {
        const std::vector<unsigned char> file = map_with_a_wall_right_of_the_start();
        std::ofstream out(host.run_path() + "/wall.map", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(host.load_map("wall.map"), "");
    ASSERT_TRUE(host.playing());
    ASSERT_EQ(host.listen("2"), "");
    ASSERT_EQ(client.connect("127.0.0.1"), "");
    ASSERT_EQ(host.confirm("Connecting...", "Found 1st player!"), "");
    ASSERT_EQ(host.confirm("Connected", "Press OK to start game"), "");
    ASSERT_EQ(client.confirm("Connected", "Press OK to start game"), "");
    ASSERT_TRUE(client.playing());
    ASSERT_TRUE(client.shows_console());
    ASSERT_TRUE(client.wait_for([&] { return client.console_has("Playing the host's map"); }, 10000))
        << "the client never said it plays the host's map";

    // Right from the start: the wall holds the client at x 0.
    for (int hold = 0; hold < 3; hold++)
        ASSERT_TRUE(client.walk_right(300));
    sleep_ms(300);
    int x = 1;
    ASSERT_TRUE(client.printed_x(&x));
    EXPECT_EQ(x, 0) << "the client walked through the host's wall";
    // A row lower nothing is in the way (a busy machine may let a hold go
    // by unseen: down and right again, a few times at most).
    for (int attempt = 0; attempt < 4 && x == 0; attempt++) {
        ASSERT_TRUE(client.walk_down(300));
        ASSERT_TRUE(client.walk_right(300));
        sleep_ms(300);
        ASSERT_TRUE(client.printed_x(&x));
    }
    EXPECT_LT(x, 0) << "the client did not walk right a row below the wall";
}

}  // namespace
